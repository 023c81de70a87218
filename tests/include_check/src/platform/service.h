// A service the reader calls.
#pragma once
