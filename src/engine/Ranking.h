#pragma once

namespace lintavo {

// How sentences are ranked for the summary.
//  - Frequency: a sentence scores by how often its mid-frequency words occur
//    in the text, weighted by the place of its paragraph; the sentences at or
//    above the lowest score level that fits the budget are kept.
//  - Centrality: a sentence ranks by how much it has in common with the rest
//    of the text (see Centrality.h); sentences are taken in rank order, one
//    that does not fit the budget is passed over, and the rest go on.
enum class Ranking { Frequency, Centrality };

}  // namespace lintavo
