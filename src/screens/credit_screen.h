/*
 * Shows the credits beside falling rain until a key is pressed.
 */
#pragma once

#include <cstdint>

void MyCredit();
void DrawRain(std::int16_t time);
