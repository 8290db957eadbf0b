// Google Benchmark inside a QApplication, drawn offscreen unless a platform is chosen.

#include "BenchProcess.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    StartLikeTheProgram();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
