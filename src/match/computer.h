/*
 * Places the computer's O by a rule picked from ComputerChance, which the caller raises before
 * Computer().
 */
#pragma once

void Computer();
int Random(int Rnd);
void randomize();
void Chaal23(int ComputerChance);
void Chaal4();
void Print();
