/*
 * Checks how file names are sorted into input kinds by their endings, and how the known endings
 * are written out as a list. One table of names drives three lookups, which must agree with each
 * other: a loose match on the last letters, a strict match that needs the dot, and the FASTA test.
 */
#include "io/input_kinds.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace genestitch {
namespace {

TEST(InputKinds, NamesByTheirEndings) {
    const struct {
        const char* name;
        // Wider than kind: "mytxt" passes here yet has no dotted ending. Case counts, so "A.TXT"
        // fails even this.
        bool candidate;                 // any word ends it, dot or not
        std::optional<InputKind> kind;  // the ending after a dot
        bool compressed;
    } cases[] = {
        {"genes.fa", true, InputKind::fasta, false},
        {"genes.fasta.gz", true, InputKind::fasta, true},
        {".fa", true, InputKind::fasta, false},
        {"s_R1_001.fastq.gz", true, InputKind::fastq, true},
        {"reads.fq", true, InputKind::fastq, false},
        {"MD5.txt", true, InputKind::text, false},
        {"mytxt", true, std::nullopt, false},
        {"xfq.gz", true, std::nullopt, false},
        {"x.xfa", true, std::nullopt, false},
        {"A.TXT", false, std::nullopt, false},
        {"x.fas", false, std::nullopt, false},
        {"x.gz", false, std::nullopt, false},
        {"x.txt.gz", false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(has_input_ending(c.name), c.candidate) << c.name;
        const InputEnding* ending = dotted_input_ending(c.name);
        // Stops the test on a mismatch, since the lines below dereference both the pointer and the
        // optional.
        ASSERT_EQ(ending != nullptr, c.kind.has_value()) << c.name;
        if (!ending) continue;
        EXPECT_EQ(ending->kind, *c.kind) << c.name;
        EXPECT_EQ(ending->compressed, c.compressed) << c.name;
        EXPECT_EQ(is_fasta_name(c.name), c.kind == InputKind::fasta) << c.name;
    }
}

TEST(InputKinds, ListedInTheTablesOrder) {
    const auto fastq = [](const InputEnding& e) { return e.kind == InputKind::fastq; };
    // The prefix goes before each ending, the separator only between two.
    EXPECT_EQ(input_endings_listed(fastq, ".", ", "), ".fq, .fastq, .fq.gz, .fastq.gz");
    const auto none = [](const InputEnding&) { return false; };
    EXPECT_EQ(input_endings_listed(none, ".", ", "), "");
}

}  // namespace
}  // namespace genestitch
