#include "scan/ScanKernels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <atomic>

#include "scan/RareLetter.h"

namespace brinquell::ScanKernels {

namespace {

Kernel widest() {
#if defined(__x86_64__)
    // Also when asked before the constructors that fill the processor's features have run.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return Kernel::avx2;
#endif
#if defined(__SSE2__)
    return Kernel::sse2;
#else
    return Kernel::portable;
#endif
}

std::atomic<Kernel>& chosen() {
    static std::atomic<Kernel> kernel{widest()};
    return kernel;
}

}  // namespace

std::vector<Kernel> available() {
    std::vector<Kernel> kernels = {Kernel::portable};
    const Kernel best = widest();
    if (best >= Kernel::sse2) kernels.push_back(Kernel::sse2);
    if (best >= Kernel::avx2) kernels.push_back(Kernel::avx2);
    return kernels;
}

Kernel current() { return chosen().load(std::memory_order_relaxed); }

void force(std::optional<Kernel> kernel) { chosen().store(kernel.value_or(widest()), std::memory_order_relaxed); }

std::string_view name(Kernel kernel) {
    switch (kernel) {
        case Kernel::portable: return "portable";
        case Kernel::sse2: return "sse2";
        case Kernel::avx2: return "avx2";
    }
    return "?";
}

std::size_t listCandidatesPortable(const RareLetter& r, const unsigned char* p, std::size_t i, std::size_t end,
                                   std::size_t limit, std::uint32_t* out, std::size_t& count) {
    for (; i < end && count < limit; ++i)
        if (r.candidate[p[i]] || (p[i] == '\\' && i + 1 < end && p[i + 1] == 'u'))
            out[count++] = static_cast<std::uint32_t>(i);
    return i;
}

#if defined(__x86_64__)

namespace {

// 32 bytes at a time: each byte's low and high half looked up in the tables, a candidate where
// both lookups share a bit; 0xE2 and 0xF0 0x9F by the byte after them; a "\u" on its own.
struct Avx2Classes {
    __m256i low, high, afterE2Low, afterE2High, afterF09FLow, afterF09FHigh, nibble;
};

// All ones for the bytes of `v` outside the set.
__attribute__((target("avx2"))) inline __m256i notInSet(__m256i v, __m256i low, __m256i high, __m256i nibble) {
    __m256i classes = _mm256_and_si256(_mm256_shuffle_epi8(low, _mm256_and_si256(v, nibble)),
                                       _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble)));
    return _mm256_cmpeq_epi8(classes, _mm256_setzero_si256());
}

__attribute__((target("avx2"))) inline __m256i table16(const std::uint8_t* t) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(t)));
}

__attribute__((target("avx2"))) inline unsigned candidateBits(const Avx2Classes& k, const unsigned char* p) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    __m256i third = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2));
    // 0xE2 before a byte of the set; 0xF0 unless before 0x9F and a byte outside the set.
    __m256i e2 = _mm256_andnot_si256(notInSet(second, k.afterE2Low, k.afterE2High, k.nibble),
                                     _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(0xE2))));
    __m256i f0 = _mm256_andnot_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(second, _mm256_set1_epi8(static_cast<char>(0x9F))),
                         notInSet(third, k.afterF09FLow, k.afterF09FHigh, k.nibble)),
        _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(0xF0))));
    __m256i escape = _mm256_and_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\\')),
                                      _mm256_cmpeq_epi8(second, _mm256_set1_epi8('u')));
    __m256i other = _mm256_or_si256(_mm256_or_si256(e2, f0), escape);
    // A candidate: in the set on its own, or one of the others.
    return ~static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_andnot_si256(other, notInSet(v, k.low, k.high, k.nibble))));
}

}  // namespace

__attribute__((target("avx2"))) std::size_t listCandidatesAvx2(const RareLetter& r, const unsigned char* p,
                                                                 std::size_t i, std::size_t end, std::size_t limit,
                                                                 std::uint32_t* out, std::size_t& count) {
    const Avx2Classes k = {table16(r.low),         table16(r.high),         table16(r.afterE2Low),
                           table16(r.afterE2High), table16(r.afterF09FLow), table16(r.afterF09FHigh),
                           _mm256_set1_epi8(0x0F)};
    // 64 bytes a round, with one branch, which is seldom taken.
    for (; i + 66 <= end; i += 64) {
        if (count + 64 > limit) return i;
        std::uint64_t hit = candidateBits(k, p + i) | static_cast<std::uint64_t>(candidateBits(k, p + i + 32)) << 32;
        for (; hit; hit &= hit - 1)
            out[count++] = static_cast<std::uint32_t>(i + static_cast<std::size_t>(__builtin_ctzll(hit)));
    }
    return listCandidatesPortable(r, p, i, end, limit, out, count);
}

#endif

}  // namespace brinquell::ScanKernels
