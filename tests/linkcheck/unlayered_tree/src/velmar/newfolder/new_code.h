// A header of an engine folder that no layer names yet.
#pragma once
