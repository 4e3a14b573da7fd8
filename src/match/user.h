/*
 * Takes the user's turn, blocking until the keys name an empty cell.
 */
#pragma once

void User();
