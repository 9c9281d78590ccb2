/*
 * Finds a status's phrase by a linear scan of the table.
 */
#include "http_reasons.h"

std::string_view reason_phrase_of(unsigned status) {
  for (const auto& entry : REASON_PHRASES) {
    if (entry.status == status) return entry.phrase;
  }
  return {};
}
