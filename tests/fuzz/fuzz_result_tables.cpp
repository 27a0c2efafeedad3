// The VCF and TSV writers over arbitrary gene IDs, file names, sequences and read counts: every
// row has its header's columns, every contig ID is valid, unique and declared, every sample name
// unique, and every REF is the CDS at its place.
// Input: parts split by 0x01: gene IDs (one per line), file names (one per line), the CDS letters,
// then bytes that shape each mutation (place, length, inserted letters, read counts).
#include <deque>
#include <set>

#include "fuzz_support.hpp"
#include "report/mutation_summary.hpp"
#include "report/variant_file.hpp"
#include "sample/samples.hpp"

namespace {

// Aborts instead of throwing, so the fuzzer records the input as a crash and no handler on the way
// can swallow it.
[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "a written table is broken: %s\n", what);
    std::abort();
}

// The first character is held to a stricter set than the rest: "a=b" passes, "=ab" does not. Comma
// and angle brackets are refused everywhere, which lets check_variant_file cut an ID at the first
// of them.
bool is_contig_id(std::string_view id) {
    static const std::string_view kOthers = "!#$%&+./:;?@^_|~-";
    if (id.empty() || id[0] == '*' || id[0] == '=' || id[0] == '#') return false;
    for (const char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '*' && c != '=' &&
            kOthers.find(c) == std::string_view::npos)
            return false;
    return true;
}

std::vector<std::string> fields_of(const std::string& line) {
    // Starting from one empty field makes n tabs give n + 1 fields, so empty columns count, a
    // trailing one too: "a\t\tb" has three.
    std::vector<std::string> out(1);
    for (const char c : line) {
        if (c == '\t')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// A reference reader never gives a gene ID or a name with a line end; the letters are a CDS's.
std::vector<std::string> names_in(const std::string& part) {
    std::vector<std::string> out;
    for (std::string& line : genestitch::fuzzing::lines_of(part)) {
        std::erase(line, '\r');
        // Tested after the carriage returns are gone, so a line of nothing else is dropped.
        // Duplicates stay in, to try the writers' unique names; the cap of eight bounds the genes
        // × files loops.
        if (!line.empty() && out.size() < 8) out.push_back(line);
    }
    return out;
}

// One pass in file order, so a contig must be declared before a record uses it. Until #CHROM is
// read, columns is 0, which no row can match, as fields_of gives at least one field.
void check_variant_file(const std::string& vcf, const std::string& cds) {
    std::set<std::string> contigs;
    std::size_t columns = 0;
    for (const std::string& line : genestitch::testing::lines_of(vcf)) {
        if (line.starts_with("##contig=<ID=")) {
            // 13 is the length of "##contig=<ID=", so "##contig=<ID=g1,length=9>" yields "g1". The
            // insert fails on a repeated ID, which makes this the uniqueness check too.
            const std::string id = line.substr(13, line.find_first_of(",>", 13) - 13);
            if (!is_contig_id(id) || !contigs.insert(id).second) broken("contig IDs");
        } else if (line.starts_with("#CHROM")) {
            const auto header = fields_of(line);
            columns = header.size();
            // Eight columns is a table without samples. Beyond that, FORMAT is the ninth and the
            // names follow: with 11 columns the set must hold two different names, neither of them
            // FORMAT.
            if (columns == 8) continue;
            const std::set<std::string> samples(header.begin() + 9, header.end());
            if (header[8] != "FORMAT" || samples.size() != columns - 9 || samples.count("FORMAT"))
                broken("sample names");
        } else if (!line.starts_with("#")) {
            const auto row = fields_of(line);
            if (row.size() != columns || !contigs.count(row[0])) broken("a record's columns");
            const std::size_t pos = std::stoul(row[1]);
            // POS counts from 1, the string from 0. A REF running past the end of the CDS compares
            // unequal as well, since compare shortens only the CDS side.
            if (pos == 0 || cds.compare(pos - 1, row[3].size(), row[3]) != 0 || row[3] == row[4])
                broken("REF against the CDS");
        }
    }
    if (columns < 8) broken("no #CHROM line");
}

void check_summary(const std::string& tsv) {
    const auto lines = genestitch::testing::lines_of(tsv);
    // The first line sets the width for the rest; with no lines the body never runs, so front() is
    // not called on an empty vector.
    for (const std::string& line : lines)
        if (fields_of(line).size() != fields_of(lines.front()).size())
            broken("a TSV row's columns");
}

}  // namespace

int fuzz_one_result_tables(const std::uint8_t* data, std::size_t size) {
    using namespace genestitch;
    const auto parts = fuzzing::parts_of(data, size, 4);
    const std::vector<std::string> genes = names_in(parts[0]), files = names_in(parts[1]);
    std::string cds;
    for (const char c : parts[2]) cds += "ACGTN"[static_cast<unsigned char>(c) % 5];
    // Keeps the CDS non-empty, which the remainders by cds.size() below depend on.
    if (cds.size() < 3) cds = "ATGTAA";
    const std::string& shape = parts[3];
    std::size_t next = 0;
    // Reads the shape bytes round and round, so a short input still fills every field; an empty
    // one gives zeros. Both loops below share the position, so adding or moving a call changes
    // what existing inputs build.
    const auto byte = [&] {
        return shape.empty() ? 0u : static_cast<unsigned char>(shape[next++ % shape.size()]);
    };
    RunReport report;
    for (const std::string& file : files) report.files.push_back({file, 100, {}, 50, 0});
    for (const std::string& gene : genes) {
        for (const std::string& file : files) {
            GeneTrack t;
            t.gene_id = gene;
            t.file_name = file;
            t.k = 18;
            t.slice_starts = {0, cds.size()};
            t.cds = cds;
            for (unsigned m = byte() % 4; m > 0; --m) {
                const std::size_t begin = byte() % cds.size();
                // Clipped to the CDS: with six letters and begin 5, a length of 3 still ends at 6.
                // A length of 0 makes a pure insertion, and with nothing inserted either, an entry
                // that changes nothing.
                const std::size_t end = std::min(cds.size(), begin + byte() % 4);
                std::string inserted;
                for (unsigned n = byte() % 4; n > 0; --n) inserted += "ACGT"[byte() % 4];
                // Mutant counts go up to 2040 in steps of 8, reference counts up to 255; both can
                // be 0, so a mutation without any reads is covered.
                const int mutant = static_cast<int>(byte() * 8u),
                          reference = static_cast<int>(byte());
                t.mutations.push_back({gene + "<1-1",
                                       inserted,
                                       begin,
                                       end,
                                       {"c.?", "p.?", ProteinEffect::missense},
                                       MutationEvidence(mutant, reference),
                                       byte() % 2 == 0});
            }
            report.tracks.push_back(std::move(t));
        }
    }
    // Each sample's pileup of each gene, with alleles of every kind and verdict.
    std::deque<GenePileup> pileups;
    for (const Sample& sample : samples_of(files))
        for (const std::string& gene : genes) {
            // GeneAlleles keeps a pointer to this pileup. Growing a deque at its end leaves its
            // elements in place, where a vector could move them and leave earlier pointers
            // dangling.
            GenePileup& pileup = pileups.emplace_back();
            pileup.positions.resize(cds.size());
            // Drawn apart from the allele counts below, so an allele may have more reads than the
            // depth at its position.
            for (PositionCounts& p : pileup.positions) p.depth = byte();
            GeneAlleles alleles{sample.name, gene, cds, {}, &pileup};
            for (unsigned a = byte() % 4; a > 0; --a) {
                Change change;
                change.kind = static_cast<ChangeKind>(byte() % 4);
                change.start = byte() % static_cast<std::uint32_t>(cds.size());
                // An insertion covers no reference base, so its end is its start; the other kinds
                // cover one to three, clipped at the end of the CDS.
                change.end = change.kind == ChangeKind::insertion
                                 ? change.start
                                 : std::min<std::uint32_t>(static_cast<std::uint32_t>(cds.size()),
                                                           change.start + 1 + byte() % 3);
                if (change.kind != ChangeKind::deletion)
                    for (unsigned n = 1 + byte() % 3; n > 0; --n)
                        change.bases += "ACGT"[byte() % 4];
                AlleleCounts counts;
                counts.reads = byte();
                counts.forward = counts.reads / 2;
                // Taken as the remainder so the strands add up to reads: 7 gives 3 forward and 4
                // reverse.
                counts.reverse = counts.reads - counts.forward;
                pileup.changes.push_back({change, counts});
                AlleleCall call{change, counts, pileup.positions[change.start].depth, 0, 0.5, {}};
                call.verdict.real = byte() % 2 == 0;
                // An exact 0 is drawn as well as a tiny tail, because zero has no finite
                // logarithm.
                call.verdict.error_tail = {byte() % 3 == 0 ? 0.0 : 1e-9, TailSide::exact};
                call.verdict.strand_bias = byte() % 2 == 0;
                alleles.calls.push_back(call);
            }
            report.alleles.push_back(std::move(alleles));
        }
    // One CDS is enough to check every record against, since all genes were given the same one.
    check_variant_file(render_variant_file(report), cds);
    check_summary(render_mutation_summary(report));
    return 0;
}

#ifndef GENESTITCH_FUZZ_REGRESSIONS
// Compiled out under GENESTITCH_FUZZ_REGRESSIONS, so that fuzz_one_result_tables can be linked
// without libFuzzer's entry point.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz_one_result_tables(data, size);
}
#endif
