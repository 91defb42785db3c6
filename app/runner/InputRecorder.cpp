/*
 * Listens to the world's input and writes it as script text that replays the run. The constructor
 * writes the starting scene, adverts, seed and store, and then registers itself as observer. Keys,
 * presses, touches and drags become lines at once, while pointer and axis changes are held until
 * BeginFrame or AdvertTime writes the latest state. Between BeginFrame and EndFrame the input
 * callbacks are ignored, since the replayed frame produces that input again by itself. TakeNew
 * hands out the text piece by piece.
 */
#include "app/runner/InputRecorder.h"

#include <algorithm>

#include "app/runner/ScriptRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/KeyName.h"
#include "engine/store/KeyValueStore.h"

namespace runner {

namespace {

// A script line holds no control character but the tab.
bool Writable(std::string_view text) {
    // The cast matters where char is signed: a byte of a UTF-8 letter would be negative there and
    // count as below 0x20.
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || u == 0x7f;
    });
}

}  // namespace

std::vector<std::pair<std::string, StoreValue>> InputRecorder::StoreContents(
    engine::KeyValueStore& store) {
    std::vector<std::pair<std::string, StoreValue>> contents;
    // A get of another type gives the default: two different defaults tell them apart.
    for (const std::string& key : store.ListKeys()) {
        // A stored 7 is read as 7 with either default, so it is an int. For a text both number
        // reads return their defaults, 0 and then 1, which differ, and the last branch takes it as
        // a string.
        if (const int i = store.GetInt(key, 0); i == store.GetInt(key, 1))
            contents.emplace_back(key, i);
        else if (const float f = store.GetFloat(key, 0.0f); f == store.GetFloat(key, 1.0f))
            contents.emplace_back(key, f);
        else
            contents.emplace_back(key, store.GetString(key));
    }
    return contents;
}

InputRecorder::InputRecorder(engine::World& world, const Start& start) : world_(world) {
    if (!start.note.empty()) Comment(start.note);
    Write(StartScene{start.scene});
    Write(StartAds{start.houseAds});
    if (start.seed) Write(StartSeed{*start.seed});
    for (const auto& [key, value] : start.store) {
        const auto* text = std::get_if<std::string>(&value);
        // Leaving the value out with a warning keeps the script readable; a line break inside it
        // would split the command in two.
        if (!Writable(key) || (text && !Writable(*text))) {
            warnings_.push_back(
                "recording: the stored value of a key with a line break in it "
                "cannot be written; the replay starts without it");
            continue;
        }
        Write(StartStore{key, value});
    }
    // The position at the start is the baseline, so a pointer line appears only once it has moved.
    pointer_ = writtenPointer_ = world_.input().pointerPosition();
    // Comes last, so no callback arrives before the start lines are written. The destructor
    // unregisters through the same reference, so the world must outlive the recorder.
    world_.input().SetObserver(this);
}

InputRecorder::~InputRecorder() {
    world_.input().SetObserver(nullptr);
}

void InputRecorder::Write(const CommandBody& command) {
    text_ += FormatCommand(command);
    text_ += '\n';
}

void InputRecorder::Comment(const std::string& text) {
    text_ += "# ";
    // Each unwritable character becomes a space, so a note of two lines stays one comment line.
    for (char c : text)
        text_ += Writable(std::string_view(&c, 1)) ? c : ' ';
    text_ += '\n';
}

std::string InputRecorder::TakeNew() {
    // text_ keeps the whole recording and taken_ marks how much was handed out: after 40
    // characters are taken and 25 more written, the next call returns just those 25.
    std::string fresh = text_.substr(taken_);
    taken_ = text_.size();
    return fresh;
}

// Writes only what differs from the last written value, so a still pointer and resting axes add no
// lines.
void InputRecorder::WriteState() {
    if (pointer_ != writtenPointer_) {
        Write(PointerAt{pointer_});
        writtenPointer_ = pointer_;
    }
    if (horizontal_ != writtenHorizontal_ || vertical_ != writtenVertical_) {
        Write(Move{horizontal_, vertical_});
        writtenHorizontal_ = horizontal_;
        writtenVertical_ = vertical_;
    }
}

void InputRecorder::BeginFrame(double dt) {
    WriteState();
    // Searched for again on each frame while there is none, as the stick may only come with a
    // later scene.
    if (!stick_) {
        stick_ = world_.FindObjectOfType<engine::Joystick>();
        stickAfterFrame_ = glm::vec2(0.0f);
    }
    // Compared with the offset at the end of the last frame, so only movement from outside the
    // frame is written. If the knob rested at (0, 0) and now stands at (0.5, 0), a line is
    // written; changes the game made inside the frame are not.
    if (stick_ && stick_->knobOffset() != stickAfterFrame_)
        Write(Stick{PathOf(stick_->gameObject()), stick_->knobOffset()});
    // The frame line follows the state lines, so the replay has the same input in place when it
    // runs the frame.
    Write(Frame{dt});
    ++frames_;
    inFrame_ = true;
}

void InputRecorder::EndFrame() {
    inFrame_ = false;
    if (stick_) stickAfterFrame_ = stick_->knobOffset();
}

void InputRecorder::AdvertTime(double seconds) {
    WriteState();
    if (seconds > 0.0) Write(AdvertWait{seconds});
}

void InputRecorder::AdvertClosed() {
    Write(AdvertClose{});
}

void InputRecorder::ScreenSize(int width, int height) {
    // A repeated size adds no line, so this can be called on every frame.
    if (width == screenWidth_ && height == screenHeight_) return;
    screenWidth_ = width;
    screenHeight_ = height;
    // Qualified, because inside the class the plain name means this method and not the command.
    Write(runner::ScreenSize{width, height});
}

void InputRecorder::StoreSet(const std::string& key, const StoreValue& value) {
    Write(runner::StoreSet{key, value});
}

void InputRecorder::Mark(const std::string& note) {
    Comment(note);
    Write(LogMark{});
}

void InputRecorder::OnKey(const std::string& key, bool down) {
    if (inFrame_) return;
    // A key a script cannot name (Tab, LeftShift) is one the game never reads.
    if (const auto name = engine::KeyName::Canonical(key))
        Write(Key{down ? KeyAction::Down : KeyAction::Up, std::string(*name)});
}

void InputRecorder::OnAxis(const std::string& axis, float value) {
    if (inFrame_) return;
    // The window sets the two axes of the stick and the pedals; a script has no other.
    if (axis == "Horizontal")
        horizontal_ = std::clamp(value, -1.0f, 1.0f);
    else if (axis == "Vertical")
        vertical_ = std::clamp(value, -1.0f, 1.0f);
}

void InputRecorder::OnPointer(glm::vec2 position) {
    if (inFrame_) return;
    // Only the last position before the next state write survives; the ones in between are not
    // recorded.
    pointer_ = position;
}

void InputRecorder::OnPointerPress() {
    if (!inFrame_) Write(PointerPress{});
}

void InputRecorder::OnPointerDrag(glm::vec2 screenHeights) {
    if (!inFrame_) Write(Drag{screenHeights});
}

void InputRecorder::OnTouch(engine::GameObject& target) {
    if (!inFrame_) Write(Touch{PathOf(target), true});
}

void InputRecorder::OnPress(engine::GameObject& target) {
    if (!inFrame_) Write(Press{PathOf(target)});
}

Target InputRecorder::PathOf(engine::GameObject& object) {
    std::vector<std::string> names;
    // Names are gathered from the object up to its root, then reversed below into the root-first
    // order of a path.
    for (const engine::GameObject* g = &object; g; g = g->parent())
        names.push_back(g->name());
    std::reverse(names.begin(), names.end());
    Target target = Target::ByPath(std::move(names));
    // An earlier sibling of the same name would take the replay's press instead.
    if (ScriptRunner::Find(world_, target) != &object) {
        const std::string path = object.Path();
        // Each path is warned about once, however often the object is pressed. The target is still
        // returned, so the line is written all the same.
        if (std::find(warned_.begin(), warned_.end(), path) == warned_.end()) {
            warned_.push_back(path);
            warnings_.push_back("recording: " + path +
                                " shares its path with another object; the replay reaches "
                                "the first of them");
        }
    }
    return target;
}

}  // namespace runner
