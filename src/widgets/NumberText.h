#pragma once
// Parsing and checking a numeric field's text.
