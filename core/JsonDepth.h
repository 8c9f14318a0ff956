#pragma once
// The one nesting limit of JSON text from outside (request bodies, the JSON texts inside their
// members, records, replies and frames), checked by a flat scan before any reader builds a tree
// that later walks (checks, copies, writing out) would recurse through.

#include <cstddef>
#include <string_view>

namespace core {

// How deeply a value from outside may nest: arrays and objects, 64 levels.
inline constexpr int kMaxJsonDepth = 64;

// How many levels the service's replies and frames put around such a value (envelope, response,
// record, list): a client reads a whole reply or frame with kMaxJsonDepth + kMaxEnvelopeDepth.
inline constexpr int kMaxEnvelopeDepth = 8;

// The deepest nesting of arrays and objects in `text`, counting brackets outside strings; it
// stops counting once past `limit` and answers limit + 1. For a text that is not JSON the answer
// is only an estimate: the reader refuses such a text anyway.
// Inline, so that every layer (the service's own library too) can check without linking core.
inline int JsonDepth(std::string_view text, int limit = kMaxJsonDepth) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // the escaped character, a quote included
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > limit) return limit + 1;
            }
            break;
        case ']':
        case '}':
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return deepest;
}


// Whether `text` nests no deeper than `limit` levels.
inline bool JsonDepthWithin(std::string_view text, int limit = kMaxJsonDepth) {
    return JsonDepth(text, limit) <= limit;
}

}  // namespace core
