/*
 * Shows the animated title until a key is pressed, then consumes that key.
 */
#pragma once

void ShowFrontPage();
