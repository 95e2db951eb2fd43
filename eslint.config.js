// The page's lint: the recommended JavaScript and TypeScript rules, React's rules of hooks, and
// nothing that Prettier decides.
import js from "@eslint/js";
import prettier from "eslint-config-prettier";
import reactHooks from "eslint-plugin-react-hooks";
import { defineConfig, globalIgnores } from "eslint/config";
import globals from "globals";
import tseslint from "typescript-eslint";

export default defineConfig(
  // The native side's own script is the shell's.
  globalIgnores(["build/", "dist/", "shell/"]),
  js.configs.recommended,
  tseslint.configs.recommended,
  reactHooks.configs.flat.recommended,
  {
    rules: {
      "@typescript-eslint/no-unused-vars": ["error", { ignoreRestSiblings: true }],
      // A destructuring whose names are reassigned together stays one `let`.
      "prefer-const": ["error", { destructuring: "all" }],
    },
  },
  { files: ["scripts/**/*.mjs"], languageOptions: { globals: globals.node } },
  prettier,
);
