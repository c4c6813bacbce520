// Forward declarations of the stores of a model, for headers that only hold
// references or pointers to them.
#ifndef MORVEXA_LEXICON_STORES_FWD_H
#define MORVEXA_LEXICON_STORES_FWD_H

namespace morvexa {

class CCharset;
class CPDAT;
class CUnigram;
class CBigram;
class CTrie;
class CPOS;
class CPOSmap;
class CContextStat;
class CFSA;

}  // namespace morvexa

#endif
