/*
 * Draws the board screen and the frame that the credits screen shares.
 */
#pragma once

void Boundary();
void ShowBoard();
