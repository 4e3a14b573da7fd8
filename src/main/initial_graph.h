/*
 * Declares graphics start-up, which returns only when graphics mode is on.
 */
#pragma once

void InitialGraph();
