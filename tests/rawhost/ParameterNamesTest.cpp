#include <gtest/gtest.h>

#include "HostRender.h"

#include <map>
#include <utility>

// Parameter names as hosts use them. Some hosts keep a preset as the chunk and
// every parameter's value by name, and restore it as the chunk followed by
// each value set on the first parameter of that name: two parameters of one
// name (the three bands' flags were all "Dummy", both crossovers' modulation
// entries "XOver Mod Src1" and so on) hand the second's value to the first.
namespace
{
    using namespace rawhost;
    using namespace Steinberg;

    // Each name given to more than one index, with those indexes, and the empty ones.
    std::string repeatedOrEmpty (const std::vector<std::string>& names)
    {
        std::map<std::string, std::vector<size_t>> indexesByName;

        for (size_t i = 0; i < names.size(); ++i)
            indexesByName[names[i]].push_back (i);

        std::string found;

        for (const auto& [text, indexes] : indexesByName)
        {
            if (indexes.size() < 2 && ! text.empty())
                continue;

            found += "\n  \"" + text + "\" at";

            for (auto i : indexes)
                found += " " + std::to_string (i);
        }

        return found;
    }

    // Parameter indexes (the order both formats list them in) and the values
    // instance A is given: the three bands' flags and both crossovers'
    // first modulation slot, each set apart from its namesake.
    const std::pair<int, double> settingByIndex[] = {
        { 0, 1.0 }, { 163, 0.0 }, { 326, 0.0 },   // low, mid and high band flags
        { 604, 0.1 }, { 606, 0.3 },               // low/mid crossover: modulation source 1, depth 1
        { 608, 0.7 }, { 610, 0.9 },               // mid/high crossover: the same
    };
}

TEST (ParameterNames, EveryNameIsNonEmptyAndDistinctInBothFormats)
{
    rawvst2::Instance vst2;
    ASSERT_TRUE (vst2.isOpen()) << vst2.error();
    std::vector<std::string> vst2Names;

    for (int i = 0; i < vst2.numParameters(); ++i)
        vst2Names.push_back (vst2.parameterName (i));

    EXPECT_EQ (repeatedOrEmpty (vst2Names), "") << "VST2 effGetParamName";

    rawvst3::Plugin vst3;
    rawvst3::Controller controller;
    ASSERT_TRUE (vst3.isValid());
    ASSERT_EQ (controller.connect (vst3.component), kResultTrue);
    std::vector<std::string> vst3Titles;

    for (const auto& info : controller.parameters())
        vst3Titles.push_back (rawvst3::titleText (info.title));

    EXPECT_EQ (vst3Titles.size(), vst2Names.size() + 1) << "the VST3 list adds the wrapper's bypass";
    EXPECT_EQ (repeatedOrEmpty (vst3Titles), "") << "VST3 parameter titles";
}

// VST2: A's chunk, then each of A's values set by name on a fresh instance B,
// as such a host restores a project: B ends with every value A had. (The
// chunks are not compared byte for byte: the preset name takes its modified
// mark from a timer, 300 ms after the last change.)
TEST (ParameterNames, AVst2RestoreByNameGivesBackEveryValue)
{
    rawvst2::Instance a, b;
    ASSERT_TRUE (a.isOpen() && b.isOpen());

    for (auto* plugin : { &a, &b })
    {
        plugin->start (44100.0f, 8192);
        plugin->startProcess();
    }

    for (const auto& [index, value] : settingByIndex)
        a.setParameter (index, (float) value);

    const auto chunk = a.getChunk();
    ASSERT_FALSE (chunk.empty());
    std::vector<std::pair<std::string, float>> saved;

    for (int i = 0; i < a.numParameters(); ++i)
        saved.emplace_back (a.parameterName (i), a.getParameter (i));

    b.setChunk (chunk);
    std::map<std::string, int> firstIndexByName;

    for (int i = b.numParameters() - 1; i >= 0; --i)
        firstIndexByName[b.parameterName (i)] = i;

    for (const auto& [parameterName, value] : saved)
        b.setParameter (firstIndexByName.at (parameterName), value);

    std::string differing;

    for (int i = 0; i < a.numParameters(); ++i)
        if (b.getParameter (i) != saved[(size_t) i].second)
            differing += "\n  " + std::to_string (i) + " \"" + saved[(size_t) i].first + "\": "
                       + std::to_string (b.getParameter (i)) + " where A has " + std::to_string (saved[(size_t) i].second);

    EXPECT_EQ (differing, "");
}

// VST3: the same through the component and its controller. A's state and its
// controller's values by title; B gets the state, then each value in one
// block's parameter changes on the first parameter of that title.
TEST (ParameterNames, AVst3RestoreByTitleGivesBackEveryValue)
{
    rawvst3::Plugin a, b;
    rawvst3::Controller aController, bController;
    ASSERT_TRUE (a.isValid() && b.isValid());
    ASSERT_EQ (aController.connect (a.component), kResultTrue);
    ASSERT_EQ (bController.connect (b.component), kResultTrue);
    ASSERT_EQ (a.setup (44100.0, 8192), kResultOk);
    ASSERT_EQ (b.setup (44100.0, 8192), kResultOk);

    // One block with `changes`, then every value by title as the controller
    // shows it once handed the component's state, as a host hands it over.
    auto valuesAfter = [] (rawvst3::Plugin& plugin, rawvst3::Controller& controller, Vst::IParameterChanges* changes)
    {
        rawvst3::Buffers buffers (plugin, 256);
        auto data = buffers.data (256);
        data.inputParameterChanges = changes;
        plugin.process (data);
        controller.setComponentState (plugin.getState());
        std::vector<std::pair<std::string, Vst::ParamValue>> values;

        for (const auto& info : controller.parameters())
            values.emplace_back (rawvst3::titleText (info.title), controller.controller->getParamNormalized (info.id));

        return values;
    };

    const auto parameters = aController.parameters();
    auto setting = rawvst3::make<rawvst3::ParameterChanges>();

    for (const auto& [index, value] : settingByIndex)
        setting->set (parameters.at ((size_t) index).id, value);

    const auto saved = valuesAfter (a, aController, setting);
    const auto state = a.getState();

    ASSERT_EQ (b.setState (state), kResultTrue);
    bController.setComponentState (state);
    std::map<std::string, Vst::ParamID> firstIdByTitle;

    for (auto info = parameters.rbegin(); info != parameters.rend(); ++info)
        firstIdByTitle[rawvst3::titleText (info->title)] = info->id;

    auto byTitle = rawvst3::make<rawvst3::ParameterChanges>();

    for (const auto& [title, value] : saved)
        byTitle->set (firstIdByTitle.at (title), value);

    const auto restored = valuesAfter (b, bController, byTitle);
    ASSERT_EQ (restored.size(), saved.size());
    std::string differing;

    for (size_t i = 0; i < saved.size(); ++i)
        if (restored[i].second != saved[i].second)
            differing += "\n  " + std::to_string (i) + " \"" + saved[i].first + "\": "
                       + std::to_string (restored[i].second) + " where A has " + std::to_string (saved[i].second);

    EXPECT_EQ (differing, "");
}
