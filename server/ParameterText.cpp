#include "server/ParameterText.h"

namespace vq::server {

std::optional<std::string> stringParameter(const std::optional<Json>& parameters, const char* name)
{
    if (!parameters || !parameters->is_object())
        return std::nullopt;
    const auto found = parameters->find(name);
    if (found == parameters->end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

std::string textParameter(const std::optional<Json>& parameters, const char* name)
{
    return stringParameter(parameters, name).value_or(std::string());
}

}
