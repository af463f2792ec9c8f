// The frame length that scene tests step their scenes by: one frame at 60 per second.
#pragma once

inline constexpr float kFrame = 1.0f / 60;
