/*
 * Blocks through one whole match, returning after a key follows the result.
 */
#pragma once

void PlayGame();
