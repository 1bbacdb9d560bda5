// Runs the receipt loader alone, as the driver calls it: the typed file name, then Enter at
// "Hit Enter key", with the plain transcript going wherever the test wants it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/line_input.h"
#include "console/transcript.h"
#include "receipts/receipt_file.h"

struct LoaderRun {
    ReceiptList receipts;
    int endStatus = -1;  // the status of the program's end, or -1 when the loader returned
};

// Runs the loader on the typed lines into receipts (which may hold older amounts), sending the
// transcript to write; files are read by the options.
inline LoaderRun runLoaderOn(std::vector<std::string> lines,
                             std::function<void(std::string_view)> write,
                             ReceiptList receipts = {}, const ReadOptions& options = {}) {
    LoaderRun run;
    run.receipts = receipts;
    ScriptedKeyboard keyboard(std::move(lines));
    TranscriptDisplay display(std::move(write));
    resetConsole(&keyboard, &display);
    try {
        loadReceiptFile(run.receipts, options);
    } catch (const ProgramEnd& end) {
        run.endStatus = end.status;
    }
    display.finish(console().screen);
    resetConsole(nullptr, nullptr);
    return run;
}

// Loads from the named file, with Enter at "Hit Enter key".
inline LoaderRun runLoader(const std::string& name, std::function<void(std::string_view)> write,
                           ReceiptList receipts = {}) {
    return runLoaderOn({name, ""}, std::move(write), receipts);
}
