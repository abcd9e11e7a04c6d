#pragma once
// The bot pictures the client and the server both count on. The server names a bot's picture
// by "botAvatarValue", 0 to kBotPictures - 1; the client's botAvatarSprite holds that many
// pictures in the same order. The bots' names travel in "name" and are the server's own.

namespace vd::routes {

inline constexpr int kBotPictures = 8;

constexpr bool ValidBotPicture(int picture) { return picture >= 0 && picture < kBotPictures; }

}  // namespace vd::routes
