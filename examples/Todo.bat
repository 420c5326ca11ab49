start notepad Todo.txt
