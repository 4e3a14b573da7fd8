// The page's core scenarios in Webkit, as its users meet it (engines/core.js).
import { coreScenarios } from './core.js';

coreScenarios('webkit');
