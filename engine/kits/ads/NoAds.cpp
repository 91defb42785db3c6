/*
 * Drops the handler and returns a new id each time.
 */
#include "engine/kits/ads/NoAds.h"

namespace engine {

int NoAds::SubscribeRewardedVideoCompleted(std::function<void()> /*handler*/) {
    return nextId_++;
}

}  // namespace engine
