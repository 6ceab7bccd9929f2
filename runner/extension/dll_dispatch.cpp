#include "runner/extension/dll_dispatch.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace {

using Site = void (*)(void* entry, const double* reals, const char* const* texts, DllOutcome* outcome);

// Bit i of a mask set: argument i is a text.
template <unsigned Bit>
using ArgumentOf = std::conditional_t<Bit == 0, double, const char*>;

template <unsigned Bit>
ArgumentOf<Bit> Pick(const double* reals, const char* const* texts, size_t i)
{
    if constexpr (Bit == 0)
        return reals[i];
    else
        return texts[i];
}

template <typename R>
void Keep(R value, DllOutcome* outcome)
{
    if constexpr (std::is_same_v<R, double>)
        outcome->real = value;
    else
        outcome->text = value;
}

template <typename R, unsigned Mask, typename Sequence>
struct Mixed;
template <typename R, unsigned Mask, size_t... I>
struct Mixed<R, Mask, std::index_sequence<I...>> {
    static void Call(void* entry, [[maybe_unused]] const double* reals, [[maybe_unused]] const char* const* texts,
                     DllOutcome* outcome)
    {
        using Fn = R (*)(ArgumentOf<(Mask >> I) & 1u>...);
        Keep(reinterpret_cast<Fn>(entry)(Pick<(Mask >> I) & 1u>(reals, texts, I)...), outcome);
    }
};

template <size_t>
using Real = double;

template <typename R, typename Sequence>
struct Reals;
template <typename R, size_t... I>
struct Reals<R, std::index_sequence<I...>> {
    static void Call(void* entry, const double* reals, const char* const*, DllOutcome* outcome)
    {
        using Fn = R (*)(Real<I>...);
        Keep(reinterpret_cast<Fn>(entry)(reals[I]...), outcome);
    }
};

constexpr size_t kMixedMax = 4;
constexpr size_t kMasks = size_t(1) << kMixedMax;

template <typename R, size_t N, size_t M>
constexpr Site MixedSite()
{
    if constexpr (M < (size_t(1) << N))
        return &Mixed<R, unsigned(M), std::make_index_sequence<N>>::Call;
    else
        return nullptr;
}

template <typename R, size_t N, size_t... M>
constexpr std::array<Site, kMasks> MixedRow(std::index_sequence<M...>)
{
    return {{MixedSite<R, N, M>()...}};
}

template <typename R, size_t... N>
constexpr std::array<std::array<Site, kMasks>, kMixedMax + 1> MixedTable(std::index_sequence<N...>)
{
    return {{MixedRow<R, N>(std::make_index_sequence<kMasks>{})...}};
}

// [count][mask]: 2 + 4 + 8 + 16 + 1 = 31 sites per result kind.
constexpr auto kMixedReal = MixedTable<double>(std::make_index_sequence<kMixedMax + 1>{});
constexpr auto kMixedText = MixedTable<const char*>(std::make_index_sequence<kMixedMax + 1>{});

template <typename R, size_t N>
constexpr Site RealsSite()
{
    if constexpr (N <= kMixedMax)
        return nullptr;
    else
        return &Reals<R, std::make_index_sequence<N>>::Call;
}

template <typename R, size_t... N>
constexpr std::array<Site, 17> RealsTable(std::index_sequence<N...>)
{
    return {{RealsSite<R, N>()...}};
}

// [count], 5 to 16.
constexpr auto kRealsReal = RealsTable<double>(std::make_index_sequence<17>{});
constexpr auto kRealsText = RealsTable<const char*>(std::make_index_sequence<17>{});

}  // namespace

bool DLL_Dispatch(void* entry, int32_t argumentCount, const int32_t* argumentTypes, int32_t resultType,
                  const double* reals, const char* const* texts, DllOutcome* outcome)
{
    if (!entry || argumentCount < 0 || argumentCount > 16) return false;
    const bool text = resultType == 1;
    Site site = nullptr;
    if (size_t(argumentCount) <= kMixedMax) {
        unsigned mask = 0;
        for (int32_t i = 0; i < argumentCount; ++i)
            if (argumentTypes[i] == 1) mask |= 1u << i;
        site = (text ? kMixedText : kMixedReal)[size_t(argumentCount)][mask];
    } else {
        for (int32_t i = 0; i < argumentCount; ++i)
            if (argumentTypes[i] == 1) return false;
        site = (text ? kRealsText : kRealsReal)[size_t(argumentCount)];
    }
    if (!site) return false;
    site(entry, reals, texts, outcome);
    return true;
}
