/*
 * Declares the credits-file writer, which returns with standard output already closed.
 */
#pragma once

void ReadMe();
