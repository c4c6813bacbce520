#!/bin/bash
# exports_check.sh LIBRARY: the shared library defines (exports) only the C
# functions MORVEXA_*, the class CMORVEXA30 and the C++ interface of
# morvexa.hpp (morvexa::Error, ModelError, TextError, Model, Analyzer), and
# each part of that interface is there.
set -euo pipefail
library=$1
symbols=$(nm -DC --defined-only "$library" | awk '{ $1 = ""; $2 = ""; sub(/^  /, ""); print }')
interface='^(MORVEXA_[A-Za-z]+|CMORVEXA30::.*|morvexa::(Error|ModelError|TextError)::.*|morvexa::Model::(Model|~Model|operator=|directory|warnings|AddUserWord|DeleteUserWord|LoadUserDict)(\[abi:cxx11\])?\(.*|morvexa::Analyzer::(Analyzer|~Analyzer|operator=|Tokens|Cut|Tag|Keywords)(\[abi:cxx11\])?\(.*|(typeinfo|typeinfo name|vtable) for morvexa::(Error|ModelError|TextError))$'
leaked=$(grep -Ev "$interface" <<<"$symbols" || true)
if [[ -n $leaked ]]; then
  echo "exported beyond the interface:"; echo "$leaked"; exit 1
fi
for wanted in 'MORVEXA_Init' 'CMORVEXA30::ParagraphProcess' 'morvexa::Model::Model(' \
  'morvexa::Model::LoadUserDict' 'morvexa::Analyzer::Tokens' 'morvexa::Analyzer::Keywords' \
  'morvexa::ModelError::file' 'morvexa::TextError::byteOffset' 'typeinfo for morvexa::ModelError'; do
  grep -qF "$wanted" <<<"$symbols" || { echo "not exported: $wanted"; exit 1; }
done
echo "exports: $(wc -l <<<"$symbols") symbols, all of the interface"
