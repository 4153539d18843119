#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/AudioThread.h"
#include "common/EditorRig.h"
#include "common/MessageLoop.h"
#include "common/TestPaths.h"

// Closing the editor while a queued preset is on its way, with audio running:
// the preset's refresh arrives at no editor.
TEST (EditorLifecycle, CloseDuringPresetLoadAndWithMenuOpen)
{
    QvkorvelAudioProcessor processor;
    testhelpers::AudioThread audio (processor);

    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        processor.queuePresetChange (processor.createStateXml());
        testhelpers::runMessageLoopFor (10 * round);

        processor.editorBeingDeleted (editor.get());
        editor.reset();
        testhelpers::runMessageLoopFor (250);
    }

    EXPECT_FALSE (processor.presetChangePending.load());
    EXPECT_EQ (audio.stop(), 0u);
}

// Two instances with their editors open at once share the looks and draw.
TEST (EditorLifecycle, TwoEditorsOfTwoInstances)
{
    QvkorvelAudioProcessor first, second;
    testhelpers::AudioThread audioFirst (first), audioSecond (second);

    std::unique_ptr<juce::AudioProcessorEditor> a (first.createEditorIfNeeded());
    std::unique_ptr<juce::AudioProcessorEditor> b (second.createEditorIfNeeded());
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);

    testhelpers::runMessageLoopFor (100);
    EXPECT_FALSE (a->createComponentSnapshot (a->getLocalBounds()).isNull());
    EXPECT_FALSE (b->createComponentSnapshot (b->getLocalBounds()).isNull());

    first.editorBeingDeleted (a.get());
    a.reset();
    testhelpers::runMessageLoopFor (50);
    EXPECT_FALSE (b->createComponentSnapshot (b->getLocalBounds()).isNull());
    second.editorBeingDeleted (b.get());
    b.reset();

    EXPECT_EQ (audioFirst.stop(), 0u);
    EXPECT_EQ (audioSecond.stop(), 0u);
}

// A state applied on a host thread reaches the editor's values only on the
// message thread, while the host reads it back at once.
TEST (EditorLifecycle, HostThreadApplyIsHandedToTheMessageThread)
{
    QvkorvelAudioProcessor processor;
    testhelpers::RecordingEditor editor (processor);
    testhelpers::runMessageLoopFor (50);

    auto xml = processor.createStateXml();
    xml->setAttribute ("presetName", "FromHost");
    xml->setAttribute ("fxOrder2", "4_3_2_1_0");
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*xml, chunk);

    juce::MemoryBlock readBack;
    std::thread host ([&]
    {
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        processor.getStateInformation (readBack);
    });
    host.join();

    // Not yet published to what the editor reads...
    EXPECT_EQ (processor.presetNameValue.toString(), "Preset");
    EXPECT_EQ (processor.getFxOrder (1), "0_1_2_3_4");

    // ...but the host already reads the state it set.
    auto readXml = QvkorvelAudioProcessor::readHostChunk (readBack.getData(), (int) readBack.getSize());
    ASSERT_NE (readXml, nullptr);
    EXPECT_EQ (readXml->getStringAttribute ("presetName"), "FromHost");
    EXPECT_EQ (readXml->getStringAttribute ("fxOrder2"), "4_3_2_1_0");

    ASSERT_TRUE (testhelpers::runMessageLoopUntil ([&] { return processor.presetNameValue.toString() == "FromHost"; }, 1000));
    EXPECT_EQ (processor.getFxOrder (1), "4_3_2_1_0");
    EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&]
                 { return editor.getMainPanel()->getTopBar().getButton (QvPluginMenuPanel::preset).getButtonText() == "FromHost"; }, 1000));
}

// Whole-editor screenshots at scale 1 and 2, for a person to look at.
TEST (EditorLifecycle, WritesScreenshots)
{
    testhelpers::forgetSettings();
    const auto folder = testpaths::screenshotFolder();
    ASSERT_TRUE (folder.createDirectory());

    for (float scale : { 1.0f, 2.0f })
    {
        QvkorvelAudioProcessor processor;
        processor.windowScaleFactor = scale;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        testhelpers::runMessageLoopFor (100);

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_EQ (image.getWidth(), (int) (1150 * scale));

        const auto file = folder.getChildFile ("editor-scale" + juce::String ((int) scale) + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));

        processor.editorBeingDeleted (editor.get());
    }
}
