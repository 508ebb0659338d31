#include "scan/NeedleScan.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "foundation/Localization.h"
#include "foundation/Text.h"
#include "model/SearchQuery.h"
#include "scan/FoldedCharacters.h"
#include "scan/FoldedView.h"

namespace brinquell {

namespace {

// The bytes that end a run (see RareLetter).
const std::array<bool, 256>& separators() {
    static const std::array<bool, 256> t = [] {
        std::array<bool, 256> t{};
        for (int b = 0; b < 0x80; ++b)
            t[b] = b != '\\' && !FoldedCharacters::letterBit(static_cast<unsigned char>(b >= 'A' && b <= 'Z' ? b + 32 : b));
        return t;
    }();
    return t;
}

// How many candidate places are listed at a time.
constexpr std::size_t kListed = 256;

}  // namespace

NeedleScan::Needles NeedleScan::needlesOf(std::string_view raw) {
    // Words the reader writes into messages itself, with a blank or line break on each side: a
    // needle inside one of them may be missing from the bytes of a file that matches.
    static const std::vector<std::string> ownWords = [] {
        std::vector<std::string> words;
        for (const char* w : {"Bild", "Werkzeug"}) words.push_back(text::fold(w));
        words.push_back(text::fold(l10n::translate("brinquell::SessionParser", "Dokument")));
        return words;
    }();
    Needles needles;
    auto take = [&](const std::string& run) {
        if (run.size() < 3) return;
        for (const auto& w : ownWords)
            if (w.find(run) != std::string::npos) return;
        if (std::find(needles.begin(), needles.end(), run) == needles.end()) needles.push_back(run);
    };
    const SearchQuery query(raw);
    for (const auto& term : query.terms()) {
        std::string run;
        for (unsigned char c : term) {
            if (FoldedCharacters::letterBit(c)) {
                run += static_cast<char>(c);
            } else {
                take(run);
                run.clear();
            }
        }
        take(run);
    }
    return needles;
}

bool NeedleScan::containsAll(std::string_view bytes, const Needles& needles) {
    if (needles.empty()) return true;
    thread_local ViewBuffer view;
    NeedleScan scan(needles, view);
    constexpr std::size_t kPiece = 1u << 20;
    std::size_t pos = 0;
    while (pos < bytes.size() && !scan.allFound()) {
        std::size_t end = std::min(bytes.size(), pos + kPiece);
        bool final = end == bytes.size();
        // A piece always holds more than one character, so something is always used.
        pos += scan.feed(bytes.substr(pos, end - pos), final);
    }
    return scan.allFound();
}

NeedleScan::NeedleScan(const Needles& needles, ViewBuffer& buffer)
    : needles_(needles), missing_(needles.size()), found_(needles.size(), false), view_(buffer) {
    std::size_t longest = 0;
    for (const auto& n : needles) longest = std::max(longest, n.size());
    keep_ = longest ? longest - 1 : 0;
    rare_.reserve(needles.size());
    for (const auto& n : needles) rare_.push_back(RareLetter::of(n));
}

std::size_t NeedleScan::feed(std::string_view bytes, bool final) {
    // Small pieces: the view stays in the cache, and a scan that has found everything stops
    // without folding the rest of a block.
    constexpr std::size_t kPiece = 64u << 10;
    std::size_t pos = 0;
    while (missing_ != 0 && pos < bytes.size()) {
        std::size_t len = std::min(kPiece, bytes.size() - pos);
        bool last = pos + len == bytes.size();
        std::size_t used = feedPiece(bytes.substr(pos, len), final && last);
        pos += used;
        if (used < len && (last || used == 0)) break;
    }
    return missing_ == 0 ? bytes.size() : pos;
}

// Looks for the missing needles (only the one numbered `only`, unless that is past the end) in
// `size` bytes of view.
void NeedleScan::search(const char* view, std::size_t size, std::size_t only) {
    for (std::size_t k = 0; k < needles_.size(); ++k) {
        if (found_[k] || (only < needles_.size() && k != only)) continue;
        if (FoldedView::find(view, size, needles_[k]) != nullptr) {
            found_[k] = true;
            --missing_;
        }
    }
}

std::size_t NeedleScan::feedPiece(std::string_view bytes, bool final) {
    std::size_t need = kept_ + FoldedView::maxSize(bytes.size());
    if (need > view_.capacity) {
        // Room for the carried end as well, so that equal pieces never grow the buffer again.
        need += keep_;
        auto bigger = std::make_unique_for_overwrite<char[]>(need);
        if (kept_) std::memcpy(bigger.get(), view_.bytes.get(), kept_);
        view_.bytes = std::move(bigger);
        view_.capacity = need;
    }
    if (wholePieces_ != 0) {
        --wholePieces_;
    } else if (std::size_t used = feedAroundRareLetters(bytes, final); used != kFoldWhole) {
        return used;
    }
    char* view = view_.bytes.get();
    const auto w = FoldedView::write(bytes, final, view + kept_);
    const std::size_t size = kept_ + w.written;
    search(view, size, needles_.size());
    kept_ = std::min(keep_, size);
    std::memmove(view, view + size - kept_, kept_);
    return w.used;
}

std::size_t NeedleScan::feedAroundRareLetters(std::string_view bytes, bool final) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto& separator = separators();
    const std::size_t n = bytes.size();
    // Up to the last separator, unless the bytes end the text: what follows it may go on in the
    // next piece, which starts afresh after it.
    std::size_t end = n;
    if (!final) {
        while (end > 0 && !separator[p[end - 1]]) --end;
        if (end == 0) return kFoldWhole;
    }
    // When the letters are not rare here after all, folding the whole piece is cheaper. A run
    // costs about as much as folding 100 bytes more than it holds, so give up when the places
    // stand closer than every 128 bytes, or after spending half of what folding the piece costs.
    const std::size_t budget = n / 2 + 1024;
    std::size_t spent = 0;
    char* view = view_.bytes.get() + kept_;  // the end of the previous view stays in front
    // The view of [from, to), searched for the needle `k` (for every missing one when `k` is
    // past the end), together with the kept end of the previous view when `from` is 0.
    auto searchRun = [&](std::size_t from, std::size_t to, std::size_t k) {
        const auto w = FoldedView::write(bytes.substr(from, to - from), final && to == n, view);
        if (from == 0) search(view_.bytes.get(), kept_ + w.written, k);
        else search(view, w.written, k);
    };
    auto runEnd = [&](std::size_t at) {
        while (at < end && !separator[p[at]]) ++at;
        return at < end ? at + 1 : end;
    };
    // The end of the previous view goes on into the first run of this piece whatever it holds.
    std::size_t start = 0;
    if (kept_ != 0) {
        start = runEnd(0);
        spent += start;
        searchRun(0, start, needles_.size());
    }
    for (std::size_t k = 0; k < needles_.size() && missing_ != 0; ++k) {
        const RareLetter& rare = rare_[k];
        std::size_t at = start;  // where the runs searched so far end
        std::size_t listedUpTo = start;
        while (!found_[k] && listedUpTo < end) {
            std::uint32_t listed[kListed];
            std::size_t count = 0;
            const std::size_t from = std::max(at, listedUpTo);
            // A short first list tells soon enough whether the places are rare.
            listedUpTo = rare.list(p, from, end, from == start ? kListed / 2 : kListed, listed, count);
            spent += 4 * count;
            if (count >= 8 && listedUpTo - from < 128 * count) {
                wholePieces_ = 7;  // and most likely in the next pieces too
                return kFoldWhole;
            }
            if (spent > budget) return kFoldWhole;
            for (std::size_t i = 0; i < count && !found_[k]; ++i) {
                const std::size_t c = listed[i];
                if (c < at || !rare.givenAt(p, c, end)) continue;
                if (p[c] < 0x80 && p[c] != '\\') {
                    spent += 8 + needles_[k].size();
                    const auto around = rare.around(p, c, end, needles_[k]);
                    if (around == RareLetter::Around::absent) continue;
                    if (around == RareLetter::Around::found) {
                        found_[k] = true;
                        --missing_;
                        break;
                    }
                }
                std::size_t runStart = c;
                while (runStart > start && !separator[p[runStart - 1]]) --runStart;
                const std::size_t to = runEnd(c + 1);
                spent += to - runStart + 100;
                if (spent > budget) return kFoldWhole;
                searchRun(runStart, to, k);
                at = to;
            }
        }
    }
    kept_ = 0;  // the piece ends after a separator, or the text ends
    return missing_ == 0 ? n : end;
}

}  // namespace brinquell
