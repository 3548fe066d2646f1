/*
 * Shares one parse of a request body through a thread-local pointer to the innermost live
 * ParsedBody. Constructing one saves the previous pointer and destroying it puts that back, so
 * nested objects must end in reverse order, on the thread that made them.
 */
#include "server/ParsedBody.h"

namespace vq::server {

namespace {

thread_local ParsedBody* t_handled = nullptr;

ParsedBody::Parsed parse(const httplib::Request& request)
{
    // An empty or unreadable body still gives a non-null pointer, to an empty optional, so a
    // failed parse is remembered and not repeated.
    return std::make_shared<const std::optional<platform::ParsedJson>>(
        request.body.empty() ? std::nullopt : platform::json::parse(request.body));
}

}

ParsedBody::ParsedBody(const httplib::Request& request) : m_request(request), m_outer(t_handled)
{
    t_handled = this;
}

ParsedBody::~ParsedBody()
{
    t_handled = m_outer;
}

ParsedBody::Parsed ParsedBody::of(const httplib::Request& request)
{
    // Requests are told apart by address, so a copy of the handled request gets its own parse.
    if (!t_handled || &t_handled->m_request != &request)
        return parse(request);
    if (!t_handled->m_parsed)
        t_handled->m_parsed = parse(request);
    return t_handled->m_parsed;
}

}
