/*
 * Keeps one process-wide sink pointer, which each ConsoleOutput replaces while it lives and puts
 * back in its destructor.
 */
#include "platform/dos/console_stream.h"

namespace dos {

namespace {

ConsoleSink*& current_sink()
{
    static ConsoleSink* sink = nullptr;
    return sink;
}

}  // namespace

ConsoleOutput::ConsoleOutput(ConsoleSink& sink) : before_(current_sink()) { current_sink() = &sink; }

ConsoleOutput::~ConsoleOutput() { current_sink() = before_; }

ConsoleSink* console_sink() { return current_sink(); }

}  // namespace dos
