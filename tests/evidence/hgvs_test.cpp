#include "evidence/hgvs.hpp"

#include <gtest/gtest.h>

#include <random>
#include <regex>

namespace genestitch {
namespace {

// Met Lys Gln Gly Phe Ala stop.
constexpr std::string_view kCds = "ATGAAACAGGGCTTTGCATAA";

// A change is {begin, end, inserted}: zero-based, end exclusive, while the notation counts from 1,
// so {4, 5, "G"} replaces index 4 and reads c.5A>G. Letters that stay the same are trimmed: {3, 9,
// "CGATAG"} puts CGATAG over AAACAG, the shared AG drops off, and c.4_7delinsCGAT remains.
TEST(Hgvs, ChangesOfTheCdsAndTheirProteinEffect) {
    const struct {
        CdsChange change;
        const char* dna;
        const char* protein;
        ProteinEffect effect;
    } cases[] = {
        {{4, 5, "G"}, "c.5A>G", "p.(Lys2Arg)", ProteinEffect::missense},
        {{6, 7, "T"}, "c.7C>T", "p.(Gln3*)", ProteinEffect::stop_gained},
        {{3, 9, "CGATAG"},
         "c.4_7delinsCGAT",
         "p.(Lys2_Gln3delinsArg*)",
         ProteinEffect::stop_gained},
        {{9, 12, ""}, "c.10_12del", "p.(Gly4del)", ProteinEffect::inframe_deletion},
        // One G of GG: the 3′-most, and the frame shifts to a protein without a stop.
        {{9, 10, ""}, "c.11del", "p.(Gly4Alafs*?)", ProteinEffect::frameshift},
        {{3, 3, "A"}, "c.6dup", "p.(Gln3Thrfs*?)", ProteinEffect::frameshift},
        {{12, 12, "GGC"}, "c.10_12dup", "p.(Gly4dup)", ProteinEffect::inframe_insertion},
        {{6, 6, "TTT"}, "c.6_7insTTT", "p.(Lys2_Gln3insPhe)", ProteinEffect::inframe_insertion},
        {{6, 12, "GAA"},
         "c.7_12delinsGAA",
         "p.(Gln3_Gly4delinsGlu)",
         ProteinEffect::inframe_delins},
        // The start: written from c.1, whatever stays the same after it.
        {{0, 3, "CTG"}, "c.1delinsC", "p.(Met1?)", ProteinEffect::start_lost},
        {{0, 6, "ATGGGGAAA"},
         "c.1_2delinsATGGG",
         "p.(Met1_Lys2insGly)",
         ProteinEffect::inframe_insertion},
        // The end: the last sense codon, then the stop itself.
        {{15, 18, ""}, "c.16_18del", "p.(Ala6del)", ProteinEffect::inframe_deletion},
        {{17, 18, "G"}, "c.18A>G", "p.(=)", ProteinEffect::synonymous},
        {{18, 19, "C"}, "c.19T>C", "p.(*7Glnext*?)", ProteinEffect::stop_lost},
        {{15, 21, "GCATGA"}, "c.20A>G", "p.(=)", ProteinEffect::synonymous},  // TAA to TGA
    };
    for (const auto& c : cases) {
        // Each case runs against the same kCds, and the expected DNA notation labels a failure
        // because it differs from case to case.
        const ChangeNotation n = describe_change(kCds, c.change);
        EXPECT_EQ(n.dna, c.dna) << c.dna;
        EXPECT_EQ(n.protein, c.protein) << c.dna;
        EXPECT_EQ(n.effect, c.effect) << c.dna;
    }
}

// A CDS written as vertebrate mitochondria write theirs (made up): TGA for Trp at codons 4 and 12,
// ATA for Met at 6 and 15, AGA its stop. Read with the standard code its protein ends at codon 4,
// and what a change does behind that cannot be seen.
constexpr std::string_view kMitochondrialCds =
    "ATGACCCACTGATTCATAAACCTATTCTCAGCCTGAGCAGGCATAGTACTAAGCGCCAAAAGA";

TEST(Hgvs, TheProteinEffectFollowsTheGeneticCode) {
    const struct {
        int code;
        CdsChange change;
        const char* dna;
        const char* protein;
        ProteinEffect effect;
    } cases[] = {
        {2, {11, 12, "G"}, "c.12A>G", "p.(=)", ProteinEffect::synonymous},  // TGA to TGG: Trp
        {1, {11, 12, "G"}, "c.12A>G", "p.(*4Trpext*8)", ProteinEffect::stop_lost},
        {2, {9, 10, "A"}, "c.10T>A", "p.(Trp4*)", ProteinEffect::stop_gained},  // to AGA
        {2, {15, 16, "G"}, "c.16A>G", "p.(Met6Val)", ProteinEffect::missense},
        {2, {17, 18, "G"}, "c.18A>G", "p.(=)", ProteinEffect::synonymous},        // ATA to ATG
        {2, {53, 54, "A"}, "c.54C>A", "p.(Ser18*)", ProteinEffect::stop_gained},  // AGC to AGA
        {1, {53, 54, "A"}, "c.54C>A", "p.(=)", ProteinEffect::synonymous},
        {5, {53, 54, "A"}, "c.54C>A", "p.(=)", ProteinEffect::synonymous},  // AGA: Ser
        {2, {60, 61, "T"}, "c.61A>T", "p.(*21Trpext*?)", ProteinEffect::stop_lost},
        {2, {33, 36, ""}, "c.34_36del", "p.(Trp12del)", ProteinEffect::inframe_deletion},
    };
    for (const auto& c : cases) {
        const ChangeNotation n =
            describe_change(kMitochondrialCds, c.change, *GeneticCode::of_id(c.code));
        EXPECT_EQ(n.dna, c.dna) << c.code << " " << c.dna;
        EXPECT_EQ(n.protein, c.protein) << c.code << " " << c.dna;
        EXPECT_EQ(n.effect, c.effect) << c.code << " " << c.dna;
    }
}

// Whatever the change, even to an empty CDS, the protein gets a notation.
TEST(Hgvs, EveryChangeToAShortCdsHasAProteinNotation) {
    // With no reference codon to compare against, the protein notation must be the unknown form.
    EXPECT_EQ(describe_change("", {0, 0, "ATGAAA"}).protein, "p.?");
    std::mt19937 random(11);
    // The upper bound is included: pick(1) is a coin toss and pick(3) an index into the four
    // letters.
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n)(random);
    };
    for (int trial = 0; trial < 3000; ++trial) {
        // Start and stop codon are each present only half the time and the middle has 0 to 9
        // letters, so the CDS runs from empty to 15 letters and often ends inside a codon.
        std::string cds = pick(1) ? "ATG" : "";
        for (std::size_t i = 0, n = pick(9); i < n; ++i) cds += "ACGT"[pick(3)];
        if (pick(1)) cds += "TAA";
        const std::size_t begin = pick(cds.size());
        // The length is drawn from what is left after begin, so the range never passes the end of
        // the CDS and may be empty.
        const std::size_t end = begin + pick(cds.size() - begin);
        std::string inserted;
        for (std::size_t i = 0, n = pick(5); i < n; ++i) inserted += "ACGT"[pick(3)];
        const ChangeNotation n = describe_change(cds, {begin, end, inserted});
        ASSERT_TRUE(n.protein == "p.?" ||
                    (n.protein.starts_with("p.(") && n.protein.ends_with(")")))
            << cds << " " << begin << "-" << end << " " << inserted << " " << n.protein;
    }
}

// The DNA notation read back the plain way: applied to the CDS, it must give the mutant.
std::string apply_notation(std::string cds, const std::string& dna) {
    // The first position is -1 only for an insertion before the first base. For "delins" the
    // shorter "del" is tried first, but the whole text must match, so the expression goes back and
    // takes the longer word.
    static const std::regex form(R"(c\.(-1|\d+)(?:_(\d+))?(del|dup|ins|delins|[ACGT]>)([ACGT]*))");
    if (dna == "c.=") return cds;
    std::smatch m;
    if (!std::regex_match(dna, m, form)) return "unreadable: " + dna;
    const long first = std::stol(m[1]);
    // A single position such as c.11del stands for a range of one base.
    const long last = m[2].matched ? std::stol(m[2]) : first;
    const std::string kind = m[3], bases = m[4];
    // An insertion lies between its two positions, so the 1-based first one is already the
    // zero-based offset: c.6_7insTTT inserts at offset 6, after the sixth base.
    if (kind == "ins") return cds.insert(static_cast<std::size_t>(first == -1 ? 0 : first), bases);
    const std::string range =
        cds.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
    // The copy goes directly after the duplicated range, whose 1-based last position is the offset
    // just behind it.
    if (kind == "dup") return cds.insert(static_cast<std::size_t>(last), range);
    if (kind.ends_with('>')) {
        // The base named before the > must really stand in the CDS, otherwise a wrong reference
        // letter would go unnoticed.
        if (range != kind.substr(0, 1)) return "wrong reference base: " + dna;
        return cds.replace(static_cast<std::size_t>(first - 1), 1, bases);
    }
    return cds.replace(static_cast<std::size_t>(first - 1), range.size(),
                       kind == "del" ? "" : bases);
}

TEST(Hgvs, NotationReadBackGivesTheMutantAndIndelsSitAtTheirThreePrimeEnd) {
    std::mt19937 random(7);
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n)(random);
    };
    for (int trial = 0; trial < 3000; ++trial) {
        std::string cds;
        // Two letters instead of four make long repeats, where the same mutant can be written at
        // several places.
        for (std::size_t i = 0, n = 3 + pick(30); i < n; ++i) cds += "AC"[pick(1)];  // repeats
        const std::size_t begin = pick(cds.size());
        const std::size_t end = begin + pick(std::min<std::size_t>(4, cds.size() - begin));
        std::string inserted;
        for (std::size_t i = 0, n = pick(4); i < n; ++i) inserted += "AC"[pick(1)];
        const std::string mutant = cds.substr(0, begin) + inserted + cds.substr(end);
        const std::string dna = describe_change(cds, {begin, end, inserted}).dna;
        ASSERT_EQ(apply_notation(cds, dna), mutant)
            << cds << " " << begin << "-" << end << " " << inserted << " " << dna;
        // Away from c.1, a deletion or insertion cannot move one base further 3′.
        const std::regex indel(R"(c\.(\d+)(?:_(\d+))?(del|dup)$)");
        std::smatch m;
        if (begin > 0 && std::regex_match(dna, m, indel)) {
            // Being 1-based, last is also the zero-based index of the base after the range. If
            // that base equals the first one in the range, moving one step gives the same mutant.
            // For one G deleted from the GGG in kCds, c.10 would fail (index 9 and 10 are both G),
            // while c.11 leaves G against C.
            const std::size_t last = std::stoul(m[2].matched ? m[2].str() : m[1].str());
            const std::size_t first = std::stoul(m[1]);
            // A range that reaches the end of the CDS has no base left to move over.
            if (last < cds.size()) {
                EXPECT_NE(cds[first - 1], cds[last]) << cds << " " << dna;
            }
        }
    }
}

}  // namespace
}  // namespace genestitch
