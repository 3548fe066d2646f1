/*
 * Builds the tap recognizer and registers the action as its target only when one is given.
 */
#include "classcircle/YMTapGestureRecongnizer.h"

namespace vq {

std::shared_ptr<YMTapGestureRecongnizer> YMTapGestureRecongnizer::make(Action action)
{
    auto recognizer = std::make_shared<YMTapGestureRecongnizer>();
    if (action)
        recognizer->addTarget(std::move(action));
    return recognizer;
}

}
