#include "EditorFixture.h"

#include <atomic>
#include <thread>
#include <vector>

using quor::test::EditorFixture;
namespace ids = quor::ParamIds;

// Host automation keeps moving parameters from its own thread while the view opens and closes.
TEST_F (EditorFixture, AutomationWhileEditorsOpenAndClose)
{
    std::atomic<bool> running { true };
    std::thread automation (
        [this, &running]
        {
            // Two knobs and every switch.
            std::vector<const char*> moved { ids::threshold, ids::mix };
            for (const auto& row : quor::parameterTable)
                if (row.kind != quor::ParameterKind::continuous)
                    moved.push_back (row.id);
            unsigned step = 0;
            while (running.load())
            {
                auto* p = processor->apvts.getParameter (moved[step % moved.size()]);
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
