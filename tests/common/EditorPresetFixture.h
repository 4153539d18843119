#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/EditorRig.h"
#include "common/MessageLoop.h"
#include "common/TempFolderFixture.h"

namespace testhelpers
{
    // A fresh processor (no settings file) with its preset folder in a new
    // temporary folder and a recording editor open on it, idle.
    struct EditorPresetFixture : TempFolderFixture
    {
        std::unique_ptr<QvkorvelAudioProcessor> processorHolder { (forgetSettings(), new QvkorvelAudioProcessor()) };
        QvkorvelAudioProcessor& processor = *processorHolder;
        std::unique_ptr<RecordingEditor> editor;

        void SetUp() override
        {
            TempFolderFixture::SetUp();
            processor.presetFolderValue = folder.getFullPathName();
            editor = std::make_unique<RecordingEditor> (processor);
            waitUntilIdle();
        }

        void TearDown() override
        {
            editor.reset();
            processorHolder.reset();
            forgetSettings();
            TempFolderFixture::TearDown();
        }

        // Until no preset load is queued or on its way.
        void waitUntilIdle()
        {
            ASSERT_TRUE (runMessageLoopUntil ([&] { return ! editor->isPresetLoadBusy()
                                                         && ! processor.presetChangePending.load(); }, 3000));
        }
    };
}
