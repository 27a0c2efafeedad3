#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assembly/chain_support.hpp"
#include "assembly/mutation_links.hpp"
#include "assembly/reference_assembly.hpp"
#include "evidence/hgvs.hpp"
#include "mutations/selection.hpp"
#include "mutations/verdict.hpp"
#include "reference/slices.hpp"
#include "results/gene_in_pass.hpp"
#include "results/result_table.hpp"

// What the analysis says of one gene in one file and pass, for the report to show: no read is
// kept, only counts per slice and the mutations' evidence, so its size grows with the genes and
// files, never with the reads.

namespace genestitch {

struct ReportedMutation {
    std::string key;            // "gene<10-10"
    std::string sequence;       // what replaces the region
    std::size_t cds_begin = 0;  // the region on the CDS, 0-based, end exclusive
    std::size_t cds_end = 0;
    ChangeNotation notation;
    MutationEvidence evidence;  // mutant reads and the reads with the reference at its place
    bool searched = true;       // false: left out of the combination search by its cap
    bool out_of_frame = false;  // a frameshift, which the assembly never takes
};

// What the tables add to a mutation's verdict when the combination search did not take it:
// "（未参与组合拼接）" for one its cap left out, "（移码，未参与组合拼接）" for a frameshift.
std::string_view search_note(const ReportedMutation& m);

// The reference slices whose unbroken chain marks a read as holding the reference where the
// region key's mutation would be: the region's slices with one flanking slice on each side where
// there is one (an insertion before slice a: slices a-1 and a); a changed start or end takes two
// on its inner side, as its mutant reads must link two there.
std::pair<int, int> reference_chain_of(std::string_view key, int slices);

struct ReportedRecord {
    std::string name;
    std::string grade;
    bool mutant = false;
    bool reliable = false;
    std::vector<std::string> mutation_keys;
    std::string support;  // what the reads say of its combination; empty for the reference
};

// One gene in one clean-data file in one pass.
struct GeneTrack {
    std::string gene_id;
    std::string file_name;
    int k = 0;
    PassKind pass = PassKind::first;
    std::size_t linked_reads = 0;  // after the read-length filter
    // Of every kReverseStrandSampling-th read, those that would be linked as their reverse
    // complement only (what a forward search leaves out).
    std::size_t reverse_only_sampled = 0;
    std::int64_t read_length = 0;
    bool lower_case_reference = false;      // such letters never match the reads' upper case
    std::vector<std::size_t> slice_starts;  // 0-based, and the CDS length behind the last
    std::vector<int> slice_reads;           // linked reads carrying each slice
    std::vector<int> pair_support;          // reads carrying slices i and i+1 as a chain
    bool assembled = false;
    std::string grade;                          // as printed, where assembled
    CoverageLevel level = CoverageLevel::none;  // what the grade says, where assembled
    int pairs_confirmed = 0;
    // The selected table after its cut, then the cut entries; the real ones first.
    std::vector<ReportedMutation> mutations;
    // Reads carrying both of two mutations, index a * mutations.size() + b; only searched
    // mutations are ever carried together, and nothing is before the search.
    std::vector<int> together;
    // Where the file has a mate file: each read that carries searched mutations, by its fragment,
    // so that the sample's linkage counts fragments across the two files.
    struct CarryingRead {
        std::string fragment;                  // fragment_name() of its header
        std::vector<std::uint16_t> mutations;  // places in `mutations`
    };
    bool fragments_kept = false;
    std::vector<CarryingRead> carrying_reads;
    // The reference coding sequence, kept only where there are mutations or it was assembled.
    std::string cds;
    // Stops inside the reference's protein under the run's code, and the codes of
    // kCodesReadingThroughTga under which it has none: a hint that one of them is the gene's own.
    std::size_t internal_stops = 0;
    std::vector<int> codes_without_internal_stops;
    std::vector<ReportedRecord> records;
};

// The codes that a gene read with the standard one most often needs: vertebrate and invertebrate
// mitochondria, and the mitochondria of molds and protozoa with the mycoplasmas; each reads TGA as
// Trp, which the standard code stops at.
inline constexpr std::array kCodesReadingThroughTga = {2, 4, 5};

// Whether the coverage grades of a track mean anything: with a read length below twice the slice
// length the grading windows are empty.
bool read_length_too_short(const GeneTrack& track);

// A record's mutations, by their place in the gene; a key the track does not hold is passed over.
std::vector<const ReportedMutation*> mutations_of(const GeneTrack& track,
                                                  const ReportedRecord& record);
// A record's sequence: the reference with its mutations, as the assembly writes it.
std::string sequence_of(const GeneTrack& track, const ReportedRecord& record);

// The track of a gene from its support, its grade and its selected mutations.
GeneTrack track_of_gene(const GeneInPass& in_pass, std::size_t linked_reads,
                        const ChainSupport& support, const CoverageGrade& grade,
                        const Selection& selection);

// The reads carrying every two of the track's mutations together.
void add_links(GeneTrack& track, const MutationLinks& links);
// The reads' mutations by fragment: `carried` per read, as places in `keys`, with its header.
void add_carrying_reads(GeneTrack& track, const CarriedMutations& carried,
                        const std::vector<std::string>& keys,
                        const std::function<std::string_view(std::size_t read)>& header_of);

// The fragment a read comes from: its header's first word without the '@', the reverse strand's
// mark and a trailing /1 or /2, which name the two mates of one fragment.
std::string_view fragment_name(std::string_view header);

// What the reads say of a record's mutations together: "有reads支持" when all are real and every
// two of them that one read can span are carried together by kLinkedReadsNeeded reads or more;
// otherwise the first reason it falls short.
std::string record_support(const GeneTrack& track, const std::vector<std::string>& keys,
                           const MutationLinks& links);
// The same through the track's mutations by key, made once for all of a gene's records.
using MutationIndex = std::unordered_map<std::string_view, const ReportedMutation*>;
MutationIndex index_by_key(const GeneTrack& track);
std::string record_support(const GeneTrack& track, const MutationIndex& by_key,
                           const std::vector<std::string>& keys, const MutationLinks& links);

// Where a region key lies on the CDS: slices first..last, or before slice first where last is
// first - 1 (an insertion).
std::pair<std::size_t, std::size_t> cds_span(const GeneTrack& track, std::string_view key);

}  // namespace genestitch
