#pragma once
// The method's parameters, in one place. The run log's header names the first two.
#include <cstddef>
#include <cstdint>

namespace genestitch {

// Slice lengths, one pass each in this order: the analysis, then its verification.
inline constexpr int kSliceLengths[] = {18, 21};

// Reads that must hold two adjacent slices for the link between them to count as confirmed;
// every other threshold of the grading derives from it.
inline constexpr int kSupportThreshold = 5;
// Reads that must hold a run of three slices (reference and mutants).
inline constexpr int kTripleThreshold = kSupportThreshold - 1;
// Reads that must hold each read-length window of the reference ("good" and "fair").
inline constexpr int kReferenceWindowThreshold = kSupportThreshold - 1;
// Reads that must hold each read-length window of a mutant ("good").
inline constexpr int kMutantWindowThreshold = kSupportThreshold - 2;
// Reads that must hold each widest window ("excellent", reference and mutants).
inline constexpr int kExcellentWindowThreshold = kSupportThreshold - 4;

// Reads a candidate needs to be included in the listings and to be selectable.
inline constexpr int kInclusionCount = 3;
// Candidates with fewer reads than this are listed in the low-support warning.
inline constexpr int kWarningCount = 5;
// Open reads a gene end needs before its backup candidates are tried.
inline constexpr int kBackupOpenReads = 6;

// Most selected mutations of one gene that are combined (2^12 - 1 = 4,095 attempts); deep
// coverage turns sequencing errors into many more.
inline constexpr int kCombinationCap = 12;

// A search of the forward strand checks every this many-th read's reverse complement too, to tell
// the user how many reads of a gene it leaves out; checking all of them cost 15 % of the search.
inline constexpr int kReverseStrandSampling = 16;
// The report advises --both-strands when more than this share of a file's or gene's reads holds
// slices on the other strand only, as the sample estimates it: a library of both strands loses
// about half of them to a forward search, and a fifth lies well below that and well above the few
// reads a one-strand library shows there.
inline constexpr double kReverseShareWorthSaying = 0.2;
// Fewer sampled reads than this leave the estimate to chance (each stands for
// kReverseStrandSampling reads), so the report says nothing of the other strand then.
inline constexpr std::size_t kFewestSampledToSaySo = 3;
// The report warns when at least this share of a file's hit reads is shorter than two slices:
// those reads confirm no pair, so from a fifth on the trimming takes depth worth a look, as the
// other strand's reads do (kReverseShareWorthSaying).
inline constexpr double kShortReadsWorthSaying = 0.2;

// The chance that one read shows a given wrong change at a place by a sequencing error: the null
// hypothesis a selected mutation's reads are tested against.
inline constexpr double kErrorRatePerRead = 0.005;
// A mutation is real when so many mutant reads, or more, would arise by error less often than this.
// A gene offers thousands of places for an error, so the bound is far below what one place would
// need; it costs some rare forms at shallow depth (bench/run_verdict_bench.sh).
inline constexpr double kRealMutationP = 1e-4;
// A real mutation carried by at least this share of the reads at its place is the major form.
inline constexpr double kMajorFraction = 0.5;
// A sample whose reads at a place carry a change at least this often is written 1/1 in the VCF
// (the change throughout, as IGV shows a homozygous call); below it 0/1, wild type and mutant
// mixed.
inline constexpr double kWholeSampleFraction = 0.9;
// The phred-scaled quality a VCF record's p-value gives is written no higher than this.
inline constexpr double kHighestQuality = 999;
// Reads that must carry two mutations together for a record to show them in one molecule.
inline constexpr int kLinkedReadsNeeded = 3;

// Phasing (phasing/): which molecules a sample holds per gene, from the changes each fragment
// carries or shows the reference at.
// Fragments that must cover two change places for the places to be phased together (as records
// need reads carrying two mutations together).
inline constexpr int kPhaseLinkFragments = kLinkedReadsNeeded;
// The chance that a fragment's observation of a change place contradicts the molecule it comes
// from: three times the sequencing error rate (kErrorRatePerRead), for the indels that a read's
// end misplaces as the reference. Against the simulator of tests/phasing at 0.5 and 1 % errors
// per observation, 0.01 let more stray molecules through and 0.02 lost more true ones at
// 100-fold. A molecule that a fragment contradicts once explains it 66 times less well.
inline constexpr double kPhasingObservationError = 3 * kErrorRatePerRead;
// The least share of a molecule. A molecule's reads make fragments of another combination by error
// at about the observation error rate times its share, and EM gives most of those back to it;
// what is left stays below this, and molecules of 5 % stand well above it at 100-fold.
inline constexpr double kMoleculeFloorShare = 0.02;
// The least share of a molecule the phasing answers for. Where the places joined so far take
// several combinations, a new place joins them only when the fragments tying it to each combination
// would show a molecule of this share among them kHeardFragments times: with fewer, a molecule of
// this share could hide there, and the reads cannot tell. At 0.05 thin links left most genes
// untold below 1,000-fold (bench/run_phasing_bench.sh, changes within a fragment, mates, 300-fold:
// 81 of 200 genes told, at 0.1 179, strays 0 at both; whole runs, bench/run_paired_bench.sh at
// 100-fold: 1 of 5 planted mutants listed at 0.05, 4 at 0.1); a rarer molecule that thin links
// cannot show is missed, its fragments going to the molecules they agree with, never made up.
inline constexpr double kMoleculeSeenShare = 0.1;
// Six: at three, one such class in twenty shows none of it (Poisson), and against the simulator of
// tests/phasing the shares of molecules over thin links came out up to 0.1 off at 300-fold; six
// keeps them within 0.07, and leaves a third of the genes untold at 100-fold.
inline constexpr double kHeardFragments = 2 * kPhaseLinkFragments;
// A class of candidates is taken not to carry an allele at a new place only where its fragments
// show the allele below the floor's share, and even the upper bound of that, one-sided 95 % (this
// many standard deviations), is below the seen share: a molecule of the seen share is not lost
// to the few fragments of a thin link happening to show it less often.
inline constexpr double kRuledOutDeviations = 1.645;
// The least share a candidate needs to stay while a block's places are joined: half the floor, so
// that a molecule near the floor that one place's fragments happen to show less often is not lost
// on the way, to come back later as another candidate with the changes it shows further on.
inline constexpr double kCandidateFloorShare = kMoleculeFloorShare / 2;
// A molecule is kept only when it makes the gene's fragments this many times likelier than the
// other molecules make them with errors: about seven fragments that only it explains at 100-fold
// (a molecule of 6 %), which one pattern of errors, under one fragment expected there, reaches
// less than once in 10,000 genes.
inline constexpr double kMoleculeLikelihoodRatio = 100;
// Candidate molecules kept while a block's places are joined one by one: above the share floor at
// most 1 / kMoleculeFloorShare = 50 can stand, so the bound caps the cost and leaves room for every
// one of them and for candidates near it.
inline constexpr int kPhasingBeamWidth = 64;
// EM rounds at each joined place (started from the shares before it, they settle within a few
// dozen) and for a block's final shares, which stop earlier once no share moves by more than the
// tolerance, a hundredth of a fragment in 10,000 (bench/run_phasing_bench.sh prints the rounds).
inline constexpr int kPhasingStepRounds = 40;
inline constexpr int kPhasingFinalRounds = 400;
inline constexpr double kPhasingTolerance = 1e-6;

// The placement clips a read where it differs from the gene near the gene's ends, so the pileup
// cannot show a changed start or end; the slices find those. Each read's bases within this many
// gene bases of an end are kept, to tell which fragments carry them: as long as the slices'
// changed ends are on the benches (up to 3 slices of 21, and the junction checked beyond).
inline constexpr std::uint32_t kEndViewBases = 96;
// Gene bases beyond a changed end that a read must read as the gene, for its bases to be taken
// to carry the changed end or the gene's own there: a read that ends sooner is not placed
// surely enough to tell.
inline constexpr std::uint32_t kEndJunctionBases = 8;

// Gene bases a read must align on each side of a change's place to show the phasing what it has
// there. The placement clips a read that ends within a few bases of a gap (a gap of k costs
// 12 + 2k, the kept end earns 10 and 2 a base) but keeps one that reads the gene there, so reads
// ending closer would lean every share to the gene; at 500-fold 3-base insertions came out 4
// points low without the margin.
inline constexpr std::uint32_t kPlaceMarginBases = 8;

// The answer (phasing/gene_answer.hpp): a gene base read by fewer reads than this is given as N.
// Three reads that all show a change make it real at the 0.5 % error floor even against the
// bound of a 10,000-base gene (0.005^3 = 1.25e-7 < 0.01 / 30,000); two never do (2.5e-5), so at
// two a change every read carries could not be told, and the base is not given.
inline constexpr std::uint32_t kAnswerLeastDepth = 3;

// Changes in one read with fewer than this many matching gene bases between them are also counted
// as one complex change over their span: a replacement of many bases by others matches about one
// base in four by chance, and four chance matches in a row are rare (1 in 256), while sequencing
// errors this close to a change are rarer still (under 1 % of reads at Q30).
inline constexpr int kComplexChangeGap = 4;

// The verdict per allele (sample/allele_verdict.hpp, sample/error_chance.hpp).
// Bases read below this phred quality are left out of an allele's test, from its reads and from
// the reads at its place alike. At Q20 a base is wrong once in a hundred; below it a handful of bad
// bases passes a bound corrected for thousands of tests (three Q13 reads showing one base by error
// together: 5e-6). samtools' and bcftools' pileups leave out bases below Q13; Q20 is the usual cut
// for Illumina data.
inline constexpr int kMinBaseQuality = 20;
// The least chance that a base is taken to be wrong, whatever its quality: Illumina runs miscall
// 0.3-0.46 % of their bases (Ross et al. 2013, Genome Biology 14:R51, table 5), more than the
// 0.1 % that Q30 promises, and errors at that rate must not pass for a minor allele at depth.
inline constexpr double kLeastBaseErrorChance = 0.005;
// The chance that a read shows a one-base indel by error at a place outside a run of one base:
// the upper end of the indel rates measured on Illumina runs, 5e-6 to 2.3e-4 per base (Ross et al.
// 2013, table 5), which the library's PCR adds its own slips to.
inline constexpr double kIndelErrorOutsideRuns = 1e-4;
// Indel errors grow with the run of one base they lie in (Ross et al. 2013; Minoche et al. 2011,
// Genome Biology 12:R112, up to 2 % in homopolymers): by this factor per base of the run, so that
// they reach kMostIndelErrorChance from a run of 13. The published shape, not fitted to our reads.
inline constexpr double kIndelErrorGrowthPerRunBase = 1.6;
inline constexpr double kMostIndelErrorChance = 0.02;
// Each base of an indel beyond its first makes it this much rarer as an error: slips of one base
// are the common kind. A choice, not a measurement.
inline constexpr double kIndelErrorPerFurtherBase = 0.1;
// The chance that a gene's sequencing errors make one false real allele anywhere in a sample: each
// test's bound is this over the tests made (Bonferroni).
inline constexpr double kAlleleAlpha = 0.01;
// An allele is judged, and listed, from so many reads and so large a share of the reads at its
// place on: one read is no evidence of anything, and below 1 % the errors of a deep place
// outnumber what a verdict could tell apart (the benches' planted minor alleles are 2 % and up).
inline constexpr unsigned kAlleleFloorReads = 2;
inline constexpr double kAlleleFloorShare = 0.01;
// Reads of an allele that all lie at one start and end, where the reads at its place lie at this
// many places or more (a shotgun library's spread), are copies of one read: PCR duplicates, or a
// simulator's twins, sharing that read's errors (two such copies of a 3-base error at Q16-30 passed
// the verdict on the paired bench at 100-fold). Amplicons' reads share their places, and there
// one place says nothing. Two shotgun reads of a real allele share both ends about once in 150.
inline constexpr std::size_t kSpreadReadPlaces = 10;
// An allele whose reads lie on the strands otherwise than the reference's, Fisher's exact test
// giving p below this, is marked (and kept): 11 reads all on one strand against a reference of
// 500:500 are (p = 9e-4), 10 are not (2e-3), and neither is a real allele's mild skew at depth
// (825:675 against 750:750, p = 7e-3).
inline constexpr double kStrandBiasP = 1e-3;
// Alleles of fewer reads are never marked: the count below which a candidate is low-support.
inline constexpr int kStrandBiasLeastReads = kWarningCount;

// Threads that place a file's reads on their genes, at most; the genes' own analysis runs beside
// them. Not yet measured against other bounds (bench/run_deep_bench.sh is where to).
inline constexpr unsigned kMostPlacingThreads = 8;

// Reads handed on to be placed at a time, and batches at most waiting or placed but not yet
// counted: a batch is worth a thread's start (a few milliseconds of placing), and so many in
// flight keep every placing thread busy while holding a deep file's reads to some 20 MB.
inline constexpr std::size_t kEvidenceBatchReads = 4096;
inline constexpr std::size_t kEvidenceBatchesAhead = kMostPlacingThreads + 2;

// With --threads, a file's reads are matched in blocks on threads of their own: a block is worth
// a hand-over (some 4096 reads of 150 bases take a millisecond to search) and small enough that
// the blocks in flight, a few per thread, hold a few megabytes.
inline constexpr std::size_t kMatchingBlockReads = 4096;
inline constexpr std::size_t kMatchingBlockBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMatchingBlocksAheadPerThread = 3;
// Beyond this many the reading thread, which splits the file into reads, is what the matching
// waits for.
inline constexpr unsigned kMostMatchingThreads = 8;
// Without --threads, a file's reads are matched on one thread per processor up to this many, the
// placing threads beside them: at 1,000-fold four took the whole run to 0.9 times the time of
// matching on the reading thread alone (at 3,000-fold, where the reading waits for the placing,
// 0.97 times), and eight were no faster than four.
inline constexpr unsigned kDefaultMatchingThreads = 4;

}  // namespace genestitch
