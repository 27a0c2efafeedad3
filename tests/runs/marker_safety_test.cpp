// Whole runs of genes whose IDs hold their own slices or mutation texts: the IDs end up in every
// marker, and marking must never rewrite a marker.
#include <gtest/gtest.h>

#include "app/discovery.hpp"
#include "results/result_table.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

struct Outcome {
    std::string console;
    std::string all_results;
};

// Both passes over one gene under the given ID, with every record name's ID written as "ID".
Outcome run_gene(const std::string& id, const std::string& sequence, const std::string& reads) {
    TempFolder folder;
    folder.write("genes.fa", ">" + id + "\n" + sequence + "\n");
    folder.write("r.fq", reads);
    Outcome out{run_tool(folder, {"", ""}).console, folder.read(std::string(kAllResultsName))};
    const std::string name = ">" + id + "_";
    for (std::size_t at = 0; (at = out.all_results.find(name, at)) != std::string::npos;)
        out.all_results.replace(at, name.size(), ">ID_");
    return out;
}

TEST(MarkerSafety, GeneIdHoldingItsSecondSliceIsAssembledInBothPasses) {
    SampleData data(7);
    const std::string gene = data.gene(10);
    const std::string primer = gene.substr(18, 18);
    const std::string reads = fastq_of(data.tiled_reads(gene, 150, 3), "r");
    const Outcome plain = run_gene("g1", gene, reads);
    const Outcome primed = run_gene("g1 primer=" + primer, gene, reads);
    EXPECT_TRUE(contains(primed.console, ">g1 primer=" + primer + "_r.fq_无突变1_覆盖度"));
    EXPECT_TRUE(contains(primed.console, ">g1 primer=" + primer + "_r.fq_无突变(验证)1_覆盖度"));
    EXPECT_FALSE(contains(primed.console, "@<"));  // no candidate read out of a nested marker
    EXPECT_FALSE(contains(primed.console, "《g1 primer=《"));
    EXPECT_EQ(primed.all_results, plain.all_results);
    EXPECT_EQ(attempts_in(primed.console), attempts_in(plain.console));
}

TEST(MarkerSafety, InsertionWhoseTextIsInTheGeneIdGivesItsMutant) {
    SampleData data(11);
    const std::string gene = data.gene(10);
    const std::string mutant = gene.substr(0, 90) + "GAT" + gene.substr(90);
    std::vector<std::string> reads = data.tiled_reads(gene, 150, 3);
    for (const std::string& r : data.tiled_reads(mutant, 150, 3)) reads.push_back(r);
    const std::string fastq = fastq_of(reads, "r");
    for (const std::string id : {"GATA1", "GATTACA"}) {
        SCOPED_TRACE(id);
        const Outcome plain = run_gene("g", gene, fastq);
        const Outcome named = run_gene(id, gene, fastq);
        EXPECT_TRUE(contains(named.console, "'" + id + "<6-5': 'GAT'"));
        EXPECT_TRUE(contains(named.console,
                             ">" + id + "_r.fq_有突变2_覆盖度极佳_1个突变位置 " + mutant + "\n"));
        EXPECT_EQ(named.all_results, plain.all_results);
        EXPECT_EQ(attempts_in(named.console), attempts_in(plain.console));
    }
}

}  // namespace
}  // namespace genestitch
