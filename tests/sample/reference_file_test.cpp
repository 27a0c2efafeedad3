// The reference file and its index are what samtools makes of the same genes.
#include "sample/reference_file.hpp"

#include <gtest/gtest.h>
#include <htslib/faidx.h>

#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// Writes three contigs through write_reference_file and, in a second folder, the text from
// reference_text for htslib to index, then compares sequence file and index byte for byte and
// fetches a few bases back through the index.
TEST(ReferenceFile, IndexIsTheOneHtslibBuilds) {
    const std::string exact(120, 'A'), longer = std::string(61, 'C') + "G", brief = "ACGT";
    const std::vector<AlignmentContig> contigs = {
        {"exact", exact}, {"longer", longer}, {"brief", brief}};
    TempFolder ours, theirs;
    write_reference_file(Workspace(ours.path()), contigs);
    theirs.write("ref.fa", reference_text(contigs));
    const std::string path = (theirs.path() / "ref.fa").string();
    ASSERT_EQ(fai_build(path.c_str()), 0);
    EXPECT_EQ(ours.read_bytes(std::string(kReferenceIndexName)), theirs.read_bytes("ref.fa.fai"));
    EXPECT_EQ(ours.read_bytes(std::string(kReferenceFileName)), reference_text(contigs));
    faidx_t* index = fai_load(path.c_str());
    ASSERT_NE(index, nullptr);
    hts_pos_t length = 0;
    // Both ends are zero-based and included, so 58 to 61 gives four bases: C at 58, 59 and 60,
    // then the G at 61.
    char* bases = faidx_fetch_seq64(index, "longer", 58, 61, &length);
    EXPECT_EQ(std::string(bases, static_cast<std::size_t>(length)), "CCCG");
    free(bases);
    fai_destroy(index);
}

}  // namespace
}  // namespace genestitch
