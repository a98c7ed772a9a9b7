// The floor kernels (bench/floors.cpp). Each benchmark binary registers the
// floors of its own figures beside them, so that a run with random
// interleaving (scripts/measure/bench) times each figure and its floor in turns in
// one process, and a moment of load falls on both alike.
#pragma once

#include <benchmark/benchmark.h>

void BM_FloorTextLaneMasks(benchmark::State& state);   // scan-out of a text frame
void BM_FloorTextFill(benchmark::State& state);        // the bare fill of its pixels
void BM_FloorGraphicsPlanes(benchmark::State& state);  // scan-out of a 256-colour frame
void BM_FloorPageClear(benchmark::State& state);       // wave's RefreshScreen
void BM_FloorScaledCopy(benchmark::State& state);      // the window's scaling
