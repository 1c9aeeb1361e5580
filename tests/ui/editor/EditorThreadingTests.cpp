#include "EditorFixture.h"

#include <atomic>
#include <thread>

using quor::test::EditorFixture;
namespace ids = quor::ParamIds;

// Host automation keeps moving parameters from its own thread while the view opens and closes.
TEST_F (EditorFixture, AutomationWhileEditorsOpenAndClose)
{
    std::atomic<bool> running { true };
    std::thread automation (
        [this, &running]
        {
            const char* moved[] = { ids::threshold,   ids::bypassOn, ids::mode,     ids::trafoOn, ids::safeMode,
                                    ids::autoRelease, ids::mix,      ids::dualMono, ids::kneeHard };
            unsigned step = 0;
            while (running.load())
            {
                auto* p = processor->apvts.getParameter (moved[step % std::size (moved)]);
                p->setValueNotifyingHost (static_cast<float> ((step * 37) % 101) / 100.0f);
                ++step;
            }
        });

    for (int round = 0; round < 25; ++round)
    {
        open();
        quor::test::pumpMessages (8);
        editor.reset();
        quor::test::pumpMessages (2);
    }

    running.store (false);
    automation.join();
    quor::test::pumpMessages (10);
    SUCCEED();
}
