// The gas console's replies on the fuzzer's bytes, as the link and the dialogs take them:
// the dialect-3 check and the value of a reply, then the list part (from the fifth
// character, the last four dropped) split as an active-error list and as an error
// history, and each code found turned into its text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/gas_error_texts.h"
#include "devices/gas_frames.h"
#include "devices/gas_lists.h"
#include "fuzz/fuzz_digest.h"

namespace {

constexpr std::size_t kReplyBytes = 20480;

// Unsigned: the sum runs on over every input of a run and must wrap, not overflow.
volatile std::uint32_t g_Sink = 0;

void Sink(int value) {
    g_Sink = g_Sink + static_cast<std::uint32_t>(value);
    fuzzing::Digest::Of().Add(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= kReplyBytes) return 0;
    // The link reads at most one buffer less its terminator; a NUL ends the text as it
    // does in the link's buffer.
    std::string reply(reinterpret_cast<const char*>(data), size);
    reply = reply.c_str();
    Sink(GasXprReplyValid(reply) ? 1 : 0);
    for (int dialect = 0; dialect <= 4; ++dialect) Sink(GasReplyValue(dialect, reply));

    std::string list = reply.size() > 4 ? reply.substr(4) : std::string();
    if (list.size() > 4) list.resize(list.size() - 4);
    int values[devices::kGasListValues];
    const int count = ParseNumberList(list.c_str(), values);
    char text[devices::kGasErrorTextChars];
    for (int i = 0; i < count; ++i) Sink(GasErrorText3(values[i], text));
    int fields[6][devices::kGasListValues];
    const int records = ParseErrorHistory(list.c_str(), fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
    for (int i = 0; i < records; ++i) {
        GasErrorText1(fields[0][i], text);
        Sink(text[0]);
    }
    fuzzing::Digest::Of().Finish(data, size);
    return 0;
}
