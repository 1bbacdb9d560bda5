// receipt-bundler: splits a stack of receipts into bundles that reach a goal amount with the
// least excess.
#include <unistd.h>

#include <cstdio>

#include "console/console.h"
#include "console/line_input.h"
#include "console/transcript.h"
#include "main/program.h"

int main() {
    StreamKeyboard keyboard(stdin);
    TranscriptDisplay display([](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
    });
    resetConsole(&keyboard, &display);
    const int status = runProgram();
    display.finish(console().screen);
    closeFile(0);
    std::fflush(stdout);
    if (status == 1) std::fputs("receipt-bundler: input ended\n", stderr);
    return status;
}
