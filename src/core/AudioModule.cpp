/*
 * Builds the module's icon button from embedded PNG data, so its pictures can be copied onto a
 * slot button.
 */
#include "core/AudioModule.h"

void AudioModule::createIcon (const void* pngData, int pngSize, bool alsoOverPicture)
{
    icon = std::make_unique<juce::DrawableButton> ("temp", juce::DrawableButton::ImageFitted);
    auto picture = juce::Drawable::createFromImageData (pngData, (size_t) pngSize);
    icon->setImages (picture.get(), alsoOverPicture ? picture.get() : nullptr);
}
