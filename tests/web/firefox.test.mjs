// The pages in Debian's Firefox ESR, driven by puppeteer-core over WebDriver
// BiDi: the checks every engine passes (checks.mjs).
//
//   scripts/dev/web && (cd tests/web && npm ci && node --test firefox.test.mjs)
import { engineChecks } from './checks.mjs';

engineChecks('firefox');
