// The tags the game tells its objects apart by. Scenes write the same strings.
#pragma once

namespace engine::tags {

inline constexpr const char* kPlayer = "Player";                // the character on foot
inline constexpr const char* kPlayerVehicle = "PlayerVehicle";  // the player's car
inline constexpr const char* kLevelManager = "LevelManager";
// Carries the game manager and the HUD popup manager side by side.
inline constexpr const char* kGameManager = "GameManager";
inline constexpr const char* kCheckpoint = "CP";  // the active checkpoint
inline constexpr const char* kRival = "Rival";    // opponents of a race
inline constexpr const char* kGameController = "GameController";
inline constexpr const char* kMusic = "Music";
inline constexpr const char* kSound = "Sound";

}  // namespace engine::tags
