#pragma once

namespace lintavo {

// Which tokens close a sentence.
//  - Natural: a sentence ends where a reader would end it; a period inside a
//    number, an address or an abbreviation, the marks of an ellipsis followed
//    by lower case, and the closing quotation marks after a mark stay inside.
//  - Classic: every ".", "?" and "!" closes its sentence, as earlier versions
//    of the program did.
// A token followed by a paragraph break closes its sentence in both.
enum class SentenceRules { Natural, Classic };

}  // namespace lintavo
