// The choice among the ways of finding many bytes' classes at once.

#include "lexer/Lexer.h"

namespace ov::detail {

namespace {

// The AVX2 way is compiled for AVX2 and for the bit instructions (BMI1, BMI2) that processors
// with AVX2 have along with it.
bool CanRunAvx2Way()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
}

MaskWay ChooseMaskWay()
{
#if defined(__x86_64__)
    return CanRunAvx2Way() ? MaskWay::Avx2 : MaskWay::Sse2;
#else
    return MaskWay::Portable;
#endif
}

} // namespace

const MaskWay BestMaskWay = ChooseMaskWay();

std::vector<NamedMaskWay> AvailableMaskWays()
{
    std::vector<NamedMaskWay> ways{{"portable", MaskWay::Portable}};
#if defined(__x86_64__)
    ways.push_back({"SSE2", MaskWay::Sse2});
    if (CanRunAvx2Way())
        ways.push_back({"AVX2", MaskWay::Avx2});
#endif
    return ways;
}

} // namespace ov::detail
