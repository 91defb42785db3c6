#include "tests/support/OutcomeProbe.h"
