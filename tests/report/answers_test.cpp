// The answer as the page and 00_结论序列.fa show it, beside the slices' records.
#include "report/answers.hpp"

#include <gtest/gtest.h>

namespace genestitch {
namespace {

// One sample's gene of twelve bases, all read by 10 reads, with a real substitution at base 3 on
// half the molecules; the slices' records of it from one pass or both.
struct OneGene {
    // The report keeps the address of this member. A copy of OneGene would still point at the
    // pileup of the object it was copied from, so the tests build each one in place.
    GenePileup pileup;
    RunReport report;
    std::string gene = "ATGAAACCCTAA";

    explicit OneGene(bool verification) {
        for (std::size_t b = 0; b < gene.size(); ++b) {
            PositionCounts& p = pileup.positions.emplace_back();
            // Even depth over the whole gene is what gives 深度=10 and 覆盖=1.0000 in the expected
            // headers.
            p.depth = p.fragments = 10;
        }
        report.files.emplace_back().name = "s.fq";
        GeneAlleles alleles{"s", "g", gene, {}, &pileup};
        AlleleCall call;
        // Positions count from 0 and the end is exclusive: 3 to 4 is the fourth base, written
        // c.4A>G in the notation.
        call.change = {ChangeKind::substitution, 3, 4, "G"};
        call.depth = 10;
        call.verdict.real = true;
        alleles.calls.push_back(call);
        report.alleles.push_back(alleles);
        GenePhasing phasing;
        // The first molecule carries call 0 and the second carries none, each with half the share,
        // so the answer file lists the mutant before the wild type.
        phasing.molecules = {{{0}, 0.5, 5, 5, MoleculeBasis::phased},
                             {{}, 0.5, 5, 5, MoleculeBasis::phased}};
        report.phasings.emplace_back(0, phasing);
        for (const PassKind pass : {PassKind::first, PassKind::verification}) {
            if (pass == PassKind::verification && !verification) continue;
            GeneTrack& track = report.tracks.emplace_back();
            track.gene_id = "g";
            track.file_name = "s.fq";
            track.pass = pass;
            track.cds = gene;
            ReportedMutation m;
            m.key = "g<1-1";
            // Bases 0 to 6 of the gene, ATGAAA, with the fourth changed to G.
            m.sequence = "ATGGAA";
            m.cds_end = 6;
            m.notation.dna = "c.4A>G";
            track.mutations.push_back(m);
            // This second change turns CCCTAA into CCCTAT. It has no entry in alleles.calls, so
            // the record "both" holds a change that was not called real.
            ReportedMutation other = m;
            other.key = "g<2-2";
            other.sequence = "CCCTAT";
            other.cds_begin = 6;
            other.cds_end = 12;
            other.notation.dna = "c.12A>T";
            track.mutations.push_back(other);
            track.records = {{"wild", "覆盖度好", false, true, {}, ""},
                             {"mutant", "覆盖度好", true, true, {"g<1-1"}, ""},
                             {"both", "覆盖度好", true, true, {"g<1-1", "g<2-2"}, ""}};
        }
    }
};

TEST(Answers, TheAnswerFileNamesEachMoleculeWithTheVerificationPasssWord) {
    // The sequences and shares must be the same with and without the verification track; only the
    // closing word of each header differs.
    for (const bool verification : {false, true}) {
        const OneGene one(verification);
        const RunAnswers answers(one.report);
        const std::string file = render_conclusion_sequences(one.report, answers);
        const std::string word = verification ? "验证轮确认" : "验证轮未运行";
        EXPECT_EQ(file, ">s|g|1 基因=g 样品=s c.4A>G 比例=0.5000 深度=10 覆盖=1.0000 " + word +
                            "\nATGGAACCCTAA\n>s|g|2 基因=g 样品=s 野生型 比例=0.5000 深度=10 "
                            "覆盖=1.0000 " +
                            word + "\nATGAAACCCTAA\n");
    }
}

TEST(Answers, EachRecordListedOrWhyNot) {
    const OneGene one(true);
    const RunAnswers answers(one.report);
    const GeneTrack& track = one.report.tracks.front();
    EXPECT_EQ(answers.listing_of(track, track.records[0]), "列入");
    EXPECT_EQ(answers.listing_of(track, track.records[1]), "列入");
    // The reason names only c.12A>T, because the record's other change, c.4A>G, was called real.
    EXPECT_EQ(answers.listing_of(track, track.records[2]),
              "未列入：比对的reads未判c.12A>T为真实变异");
    GeneTrack elsewhere = track;
    // The report has no file of this name, so even the wild-type record, listed above, gets a dash
    // instead of a verdict.
    elsewhere.file_name = "other.fq";
    EXPECT_EQ(answers.listing_of(elsewhere, track.records[0]), "—");
}

TEST(Answers, MoleculesReadAsSequencesTheirNsAside) {
    AnswerMolecule m;
    // The N fits either base at its place, so ACGT and ACCT both match. AGGT differs at a known
    // base, and ACGTA is one base too long.
    m.sequence = "ACNT";
    EXPECT_TRUE(reads_as(m, "ACGT"));
    EXPECT_TRUE(reads_as(m, "ACCT"));
    EXPECT_FALSE(reads_as(m, "AGGT"));
    EXPECT_FALSE(reads_as(m, "ACGTA"));
}

}  // namespace
}  // namespace genestitch
