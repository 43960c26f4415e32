// Fuzz target: arbitrary bytes as the tutorial's script, read into its
// steps. Every step keeps to the action table, to the provinces 1..1472
// and to the interface buttons, and has four texts when it is a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dialogs/tutorial/TutorialScript.h"
#include "tests/fuzz/FuzzSupport.h"
#include "ui/widgets/InterfaceButtonIds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InScratchFolder folder;
    folder.WriteFile("tutorial.csv", data, size);
    for (const auto& step : ReadTutorialScript("tutorial.csv")) {
        if (step->action != kTutorialNoAction &&
            step->action >= static_cast<uint32_t>(kTutorialActionCount))
            std::abort();
        if (step->values.size() > static_cast<size_t>(kTutorialArguments))
            std::abort();
        for (int32_t value : step->values) {
            switch (step->action) {
            case TUTORIAL_DISCOVER:
            case TUTORIAL_COLONIZATION:
            case TUTORIAL_ADD_MERCHANTS:
            case TUTORIAL_CHECK_FOR_CITIES:
                if (value < 1 || value > 1472)
                    std::abort();
                break;
            case TUTORIAL_ADD_ARROWS:
            case TUTORIAL_DISABLE_BUTTONS:
                if (!GetInterfaceButtonName(value))
                    std::abort();
                break;
            default:
                break;
            }
        }
        if (step->action == TUTORIAL_SHOW_MESSAGE && step->texts.size() != 4)
            std::abort();
        if (step->action == TUTORIAL_ADD_ARROWS_POS && step->values.size() % 2 != 0)
            std::abort();
    }
    return 0;
}
