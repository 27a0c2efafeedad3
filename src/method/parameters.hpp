#pragma once
// The method's parameters, in one place. The run log's header names the first two.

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
// Two shares agree when they differ by no more than so many standard errors of their difference
// (binomial sampling): changes too far apart for one read are taken for one molecule then, and
// what a listed sequence leaves of a change's share counts only above it.
inline constexpr double kShareAgreementErrors = 3;

// Changes in one read with fewer than this many matching gene bases between them are also counted
// as one complex change over their span: a replacement of many bases by others matches about one
// base in four by chance, and four chance matches in a row are rare (1 in 256), while sequencing
// errors this close to a change are rarer still (under 1 % of reads at Q30).
inline constexpr int kComplexChangeGap = 4;

// Threads that place a file's reads on their genes, at most; the genes' own analysis runs beside
// them. Not yet measured against other bounds (bench/run_deep_bench.sh is where to).
inline constexpr unsigned kMostPlacingThreads = 8;

}  // namespace genestitch
