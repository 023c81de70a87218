// Controls of a memory backend.
#pragma once
