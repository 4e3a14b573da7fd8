// The page's core scenarios in Firefox, as its users meet it (engines/core.js).
import { coreScenarios } from './core.js';

coreScenarios('firefox');
