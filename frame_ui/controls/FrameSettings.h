#pragma once

#include <string>
#include <string_view>

// Settings of the game's ini file that screens of several kinds read.

// The shop the stage's buttons and the stand-alone advert bar open.
constexpr std::string_view DEFAULT_SHOP_HOST = "shop.lanvoro.com";

// The shop's host name: [SHOP] Host of the game ini, DEFAULT_SHOP_HOST when not set or without
// an application.
[[nodiscard]] std::string GetShopHost();
